/*
 * Loads a catalogue file through the game's own parser, so tests work on the same rows as the
 * game.
 */
#include "support/catalogue_rows.h"

#include <string_view>

#include "core/game_manager.h"
#include "platform/io/storage.h"
#include "support/test_world.h"

namespace keystride::testing {

std::vector<SongDataModel> CatalogueRows(const std::filesystem::path& file) {
  auto bytes = Storage::ReadFile(file);
  StoreDataModel store;
  // An unreadable file stops here before the parser runs; both failures give an empty list.
  if (!bytes ||
      !GameManager::ParseStoreData(
          std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), store)) {
    return {};
  }
  std::vector<SongDataModel> songs;
  // Copied by value, so the result does not depend on the local store.
  for (const auto& song : store.listAllSongs) songs.push_back(*song);
  return songs;
}

std::vector<SongDataModel> ServedSongs() {
  return CatalogueRows(SourceDir() / "content" / "newversion" / "store.csv");
}

}  // namespace keystride::testing
