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
void Check(std::string_view text) {
  auto record = keystride::FromJsonText<T>(text);
  if (!record) return;
  const std::string written = keystride::ToJsonText(*record);
  auto again = keystride::FromJsonText<T>(written);
  if (!again || keystride::ToJsonText(*again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = keystride::fuzz::Text(data, size);
  Check<keystride::UserDataModel>(text);
  Check<keystride::GameDataModel>(text);
  Check<keystride::GameConfigModel>(text);
  Check<keystride::GameVersionModel>(text);
  Check<keystride::ScoreItemModel>(text);
  Check<keystride::StoreDataModel>(text);
  Check<keystride::SongTileData>(text);
  Check<keystride::DownloadedAssetDatabase>(text);
  return 0;
}
