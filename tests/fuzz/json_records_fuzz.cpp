// Every record the game reads back from its files or the network; a record that reads is
// written and read again, and must read the same way.
#include <cstdlib>

#include "base/message.h"
#include "core/game_config_model.h"
#include "core/game_data_model.h"
#include "core/game_version_model.h"
#include "core/score_item_model.h"
#include "core/store_data_model.h"
#include "core/user_data_model.h"
#include "fuzz_target.h"
#include "song/downloaded_asset_database.h"
#include "song/song_tile_data.h"

namespace {

template <class T>
void Check(const keystride::Json& json) {
  auto record = keystride::FromJson<T>(json);
  if (!record) return;
  const std::string written = keystride::ToJsonText(*record);
  auto again = keystride::FromJsonText<T>(written);
  if (!again || keystride::ToJsonText(*again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parsed once: reading a text as a record is its parse followed by the conversion.
  const std::string_view text = keystride::fuzz::Text(data, size);
  const auto json = keystride::ParseJson(text);
  if (json.is_discarded()) return 0;
  Check<keystride::UserDataModel>(json);
  Check<keystride::GameDataModel>(json);
  Check<keystride::GameConfigModel>(json);
  Check<keystride::GameVersionModel>(json);
  Check<keystride::ScoreItemModel>(json);
  Check<keystride::StoreDataModel>(json);
  Check<keystride::SongTileData>(json);
  Check<keystride::DownloadedAssetDatabase>(json);
  return 0;
}
