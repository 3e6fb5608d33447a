#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "song/song_tile_data.h"

namespace keystride {

// The per-song tile cache: "<storeID>.bytes" in the writable folder, and the read-only
// "songs/<storeID>" among the resources. Both hold a SongTileData as ASCII JSON text; callers
// compare its songDataModel.version with the catalogue's themselves.
//
// A storeID comes from the downloaded catalogue, so one that is not a plain file name (see
// Storage::IsSafeName) is never used as a name: saving refuses with a warning, loading answers
// none.
class SaveBinarySongDataSystem {
 public:
  // The largest tile cache file read; a long song's is under 100 kB.
  static constexpr uint64_t kMaxFileBytes = 32 << 20;

  // Replaces the cache file atomically; false (and a warning) on any failure.
  static bool SaveTileData(const SongTileData& data, std::string_view name);
  // None when the file is missing (silently) or cannot be read or parsed (logged).
  static std::optional<SongTileData> LoadTileData(std::string_view name);
  static bool IsTileDataExist(std::string_view name);
  // None, logging "No ready-made tiles are packaged for <name>", when there is no such resource.
  static std::optional<SongTileData> LoadTileDataFromResource(std::string_view name);
  // The cache file's full path. Does not check the name.
  static std::string GetSavePath(std::string_view name);
  // The name under which the tiles of a song read from a local file are cached: the file's
  // stem, then a digest of its content and of the tile length asked for, so that an edited
  // file, another file of the same name or another tile length gets tiles of its own.
  static std::string NameForFile(std::string_view stem, std::span<const uint8_t> content,
                                 int32_t tickPerTile);

  // The exact content of a cache file: the record's JSON text with each character outside
  // ASCII written as "?".
  static std::string ToFileText(const SongTileData& data);
  // The same text written tile by tile, for a song too long to hold as one JSON tree (a tree
  // takes about a kilobyte a note).
  static void WriteFileText(std::ostream& out, const SongTileData& data);
};

}  // namespace keystride
