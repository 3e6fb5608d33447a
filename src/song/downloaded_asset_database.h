#pragma once

#include <map>
#include <string>

#include "platform/io/json_record.h"
#include "song/downloaded_asset_item.h"

namespace keystride {

// The index of the download cache: every cached copy by the address it came from.
struct DownloadedAssetDatabase {
  std::map<std::string, DownloadedAssetItem> assets;
};
KEYSTRIDE_RECORD(DownloadedAssetDatabase, assets)

}  // namespace keystride
