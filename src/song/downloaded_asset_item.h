#pragma once

#include <cstdint>
#include <string>

#include "platform/io/json_record.h"

namespace keystride {

// One cached download.
struct DownloadedAssetItem {
  std::string url;          // where it was downloaded from; the key of the entry
  std::string localPath;    // the copy, relative to the writable folder ("downloads/<name>")
  int32_t version = 0;      // the version asked for when the copy was made
  int64_t dateCreated = 0;  // when the copy was written, milliseconds since 1970-01-01 UTC
};
KEYSTRIDE_RECORD(DownloadedAssetItem, url, localPath, version, dateCreated)

}  // namespace keystride
