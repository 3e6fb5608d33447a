#include "song/save_binary_song_data_system.h"

#include <sstream>

#include <array>
#include <span>

#include "base/file_utilities.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/storage.h"

namespace keystride {
namespace {

// A name as a JSON string, so that control characters reach the log escaped.
std::string Quoted(std::string_view name) {
  return Json(std::string(name)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Every byte outside 7-bit ASCII reads as "?".
std::string DecodeAscii(const Bytes& bytes) {
  std::string text(bytes.size(), '?');
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] < 0x80) text[i] = static_cast<char>(bytes[i]);
  }
  return text;
}

// The longest tile a run can draw: its height in rows times the row height stays an int.
constexpr int64_t kMaxRowsPerTile = 10000;

// Whether a record that reads is one a run can play: some tiles, a tile length, and tiles of
// known kinds no taller than a run can draw.
bool MakesSense(const SongTileData& data) {
  if (!data.songDataModel || data.songDataModel->tickPerTile <= 0 || data.titledata.size() == 0) {
    return false;
  }
  const int64_t longest = kMaxRowsPerTile * data.songDataModel->tickPerTile;
  for (const TileData& tile : data.titledata) {
    const auto type = static_cast<int32_t>(tile.type);
    const auto subType = static_cast<int32_t>(tile.subType);
    if (type < 0 || type > static_cast<int32_t>(TileType::Big) || subType < 0 ||
        subType > static_cast<int32_t>(TileType::Big) || tile.durationInTicks < 0 ||
        tile.durationInTicks > longest) {
      return false;
    }
  }
  return true;
}

std::optional<SongTileData> Parse(std::string_view text, const std::string& source) {
  auto data = FromJsonText<SongTileData>(text);
  if (!data) {
    Log::Warning("Cannot parse the tile data of " + source);
  } else if (!MakesSense(*data)) {
    Log::Warning("The tile data of " + source + " does not make sense; it is made again");
    data.reset();
  }
  return data;
}

// 64-bit FNV-1a: quick, and spread enough to tell a handful of versions of a song apart.
class Digest {
 public:
  void Add(std::span<const uint8_t> bytes) {
    for (uint8_t byte : bytes) {
      hash_ ^= byte;
      hash_ *= 1099511628211ull;
    }
  }
  std::string Hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 0; i < 16; ++i) text[15 - i] = kDigits[(hash_ >> (4 * i)) & 0xf];
    return text;
  }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

std::string SaveBinarySongDataSystem::GetSavePath(std::string_view name) {
  return FileUtilities::GetWritablePath(std::string(name) + ".bytes");
}

std::string SaveBinarySongDataSystem::ToFileText(const SongTileData& data) {
  std::ostringstream out;
  WriteFileText(out, data);
  return std::move(out).str();
}

void SaveBinarySongDataSystem::WriteFileText(std::ostream& out, const SongTileData& data) {
  // Invalid UTF-8 becomes U+FFFD first, so that every character maps to one ASCII byte; each
  // piece written is whole JSON, so no character is split between two.
  std::string ascii;
  auto write = [&](std::string_view utf8) {
    ascii.clear();
    for (unsigned char c : utf8) {
      if (c < 0x80) {
        ascii += static_cast<char>(c);
      } else if (c >= 0xC0) {  // the lead byte of a multi-byte character
        ascii += '?';
      }
    }
    out.write(ascii.data(), static_cast<std::streamsize>(ascii.size()));
  };
  // The record without its tiles, split where they go. A key's quotes cannot stand unescaped
  // inside a text, so the first match is the record's own key.
  const SongTileData head{
      data.songDataModel, {}, data.BPM, data.tickPerQuarterNote, data.denominator};
  const std::string headText = ToJsonText(head);
  constexpr std::string_view kTiles = R"("titledata":[)";
  const size_t split = headText.find(kTiles) + kTiles.size();
  write(std::string_view(headText).substr(0, split));
  bool first = true;
  for (const TileData& tile : data.titledata) {
    if (!first) out.put(',');
    first = false;
    write(TileJson(tile).dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  write(std::string_view(headText).substr(split));
}

bool SaveBinarySongDataSystem::SaveTileData(const SongTileData& data, std::string_view name) {
  if (!Storage::IsSafeName(name)) {
    Log::Warning("Tile data not saved: " + Quoted(name) + " is not a safe file name");
    return false;
  }
  std::string text = ToFileText(data);
  auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return FileUtilities::SaveFile(bytes, GetSavePath(name), true).has_value();
}

bool SaveBinarySongDataSystem::IsTileDataExist(std::string_view name) {
  return Storage::IsSafeName(name) && FileUtilities::IsFileExist(GetSavePath(name), true);
}

std::optional<SongTileData> SaveBinarySongDataSystem::LoadTileData(std::string_view name) {
  if (!IsTileDataExist(name)) return std::nullopt;
  std::string path = GetSavePath(name);
  auto bytes = Storage::ReadFile(path, kMaxFileBytes);
  if (!bytes) {
    Log::Warning("Cannot read the tile data " + path);
    return std::nullopt;
  }
  return Parse(DecodeAscii(*bytes), path);
}

std::optional<SongTileData> SaveBinarySongDataSystem::LoadTileDataFromResource(
    std::string_view name) {
  if (!Storage::IsSafeName(name)) return std::nullopt;
  std::string resource = "songs/" + std::string(name);
  auto text = Engine::Current().Service<Storage>().ReadResourceText(resource, kMaxFileBytes);
  if (!text) {
    Log::Info("No ready-made tiles are packaged for " + std::string(name));
    return std::nullopt;
  }
  return Parse(*text, resource);
}

std::string SaveBinarySongDataSystem::NameForFile(std::string_view stem,
                                                  std::span<const uint8_t> content,
                                                  int32_t tickPerTile) {
  Digest digest;
  digest.Add(content);
  std::array<uint8_t, 4> ticks{};
  for (size_t i = 0; i < ticks.size(); ++i) {
    ticks[i] = static_cast<uint8_t>(static_cast<uint32_t>(tickPerTile) >> (8 * i));
  }
  digest.Add(ticks);
  return std::string(stem) + "-" + digest.Hex();
}

}  // namespace keystride
