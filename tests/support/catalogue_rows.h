#pragma once

#include <filesystem>
#include <vector>

#include "song/song_data_model.h"

namespace keystride::testing {

// The songs of a catalogue table as the game reads it; none when the file does not read.
std::vector<SongDataModel> CatalogueRows(const std::filesystem::path& file);
// The content server's catalogue in the source tree: every song of the game.
std::vector<SongDataModel> ServedSongs();

}  // namespace keystride::testing
