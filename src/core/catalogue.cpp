#include "core/catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "base/digest.h"
#include "base/file_utilities.h"
#include "core/catalogue_rules.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/record_arena.h"
#include "platform/core/small_vector.h"
#include "platform/io/csv_reader.h"
#include "platform/io/storage.h"
#include "platform/net/network.h"
#include "platform/net/web_request.h"
#include "song/asset_downloader.h"

namespace keystride {
namespace {

// `column` indexes Catalogue::CatalogueColumns(); its name is only looked up for the error.
int WholeNumber(std::string_view cell, size_t column) {
  int value = 0;
  auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (cell.empty() || error != std::errc() || end != cell.data() + cell.size()) {
    throw CellError("column \"" + Catalogue::CatalogueColumns()[column] + "\": \"" +
                    std::string(cell) + "\" is not a whole number");
  }
  return value;
}

bool TryDecimal(std::string_view text, float& value) {
  // from_chars, unlike strtof, ignores the process locale; "inf" and "nan" read as numbers but
  // no cell may hold them, since nothing saved could say them again.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
         std::isfinite(value);
}

float DecimalNumber(std::string_view cell, const std::string& column) {
  float value = 0;
  if (!TryDecimal(cell, value)) {
    throw CellError("column \"" + column + "\": \"" + std::string(cell) + "\" is not a number");
  }
  return value;
}

// Slash-separated speeds; fewer than four parts leaves the song without a table.
SmallVector<float, 8> SpeedTable(std::string_view cell) {
  SmallVector<float, 8> speeds;
  if (cell.empty()) return speeds;
  size_t start = 0;
  while (true) {
    size_t slash = cell.find('/', start);
    float value = 0;
    if (!TryDecimal(cell.substr(start, slash - start), value)) value = 0;
    speeds.push_back(value);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (speeds.size() < 4) speeds.clear();
  return speeds;
}

// The catalogue's header row as column name → cell index; throws CellError when a column is
// doubled or missing.
ColumnMap Columns(const std::vector<std::string_view>& header) {
  ColumnMap columns;
  for (size_t i = 0; i < header.size(); ++i) {
    if (!columns.emplace(std::string(header[i]), i).second) {
      throw CellError("column \"" + std::string(header[i]) + "\" appears twice");
    }
  }
  for (const std::string& name : Catalogue::CatalogueColumns()) {
    if (!columns.contains(name)) throw CellError("column \"" + name + "\" is missing");
  }
  return columns;
}

// The songs of one parsed catalogue, side by side, with their texts in one arena: the lists'
// entries share this table's ownership.
struct SongTable {
  explicit SongTable(size_t arenaBlockBytes) : arena(arenaBlockBytes) {}
  RecordArena arena;
  std::vector<SongDataModel> songs;
};

// The table's songs of `type` (all of them without one), in table order, each list of its exact
// size.
std::vector<std::shared_ptr<SongDataModel>> SongsOfType(const std::shared_ptr<SongTable>& table,
                                                        std::optional<SongItemType> type) {
  auto& songs = table->songs;
  auto matches = [&](const SongDataModel& song) { return !type || song.type == *type; };
  std::vector<std::shared_ptr<SongDataModel>> list;
  list.reserve(static_cast<size_t>(std::count_if(songs.begin(), songs.end(), matches)));
  for (SongDataModel& song : songs) {
    if (matches(song)) list.emplace_back(table, &song);
  }
  return list;
}

// Blocks of about half the text, within bounds: a large table wastes little of its last block,
// a small one needs few.
size_t ArenaBlockBytes(std::string_view csv) {
  return std::clamp<size_t>(csv.size() / 2, 256, 64 * 1024);
}

}  // namespace

const std::vector<std::string>& Catalogue::CatalogueColumns() {
  static const std::vector<std::string> columns = {
      "ID",    "name",          "author", "songURL",     "fileVersion",   "storeID",
      "price", "starsToUnlock", "maxBPM", "tickPerTile", "speedModifier", "speedPerStar",
      "type"};
  return columns;
}

CatalogueLayout Catalogue::Layout(const ColumnMap& columnName) {
  CatalogueLayout layout{};
  for (size_t i = 0; i < CatalogueColumns().size(); ++i) {
    layout[i] = columnName.at(CatalogueColumns()[i]);
  }
  auto difficulty = columnName.find(DIFFICULTY_COLUMN);
  layout.back() = difficulty == columnName.end() ? kNoColumn : difficulty->second;
  return layout;
}

SongDataModel Catalogue::ParseSongDataModel(const std::vector<std::string_view>& content,
                                            const ColumnMap& columnName) {
  return ParseSongDataModel(content, Layout(columnName));
}

SongDataModel Catalogue::ParseSongDataModel(const std::vector<std::string_view>& content,
                                            const CatalogueLayout& layout) {
  return ParseSongDataModel(content, layout, nullptr);
}

SongDataModel Catalogue::ParseSongDataModel(const std::vector<std::string_view>& content,
                                            const CatalogueLayout& layout, RecordArena* arena) {
  enum Column {
    ID,
    Name,
    Author,
    SongURL,
    FileVersion,
    StoreID,
    Price,
    StarsToUnlock,
    MaxBPM,
    TickPerTile,
    SpeedModifier,
    SpeedPerStar,
    Type
  };
  auto cell = [&](Column column) { return content.at(layout[column]); };
  auto whole = [&](Column column) { return WholeNumber(cell(column), column); };
  auto text = [&](Column column) {
    return arena ? arena->Keep(cell(column)) : CompactText(cell(column));
  };
  // Authors repeat on many rows.
  auto sharedText = [&](Column column) {
    return arena ? arena->KeepShared(cell(column)) : CompactText(cell(column));
  };
  SongDataModel song;
  song.ID = whole(ID);
  song.name = text(Name);
  song.author = sharedText(Author);
  song.songURL = text(SongURL);
  song.version = whole(FileVersion);
  song.storeID = text(StoreID);
  song.pricePrimary = whole(Price);
  song.starsToUnlock = whole(StarsToUnlock);
  song.maxBPM = static_cast<float>(whole(MaxBPM));
  song.tickPerTile = whole(TickPerTile);
  song.speedModifier = DecimalNumber(cell(SpeedModifier), "speedModifier");
  const auto speeds = SpeedTable(cell(SpeedPerStar));
  song.speedPerStar = arena ? arena->KeepShared(std::span<const float>(speeds))
                            : CompactList<float>(std::span<const float>(speeds));
  song.type = static_cast<SongItemType>(whole(Type));
  // Only the row's mark reads it: a cell that is no number leaves the song without a mark
  // rather than the catalogue without songs.
  if (layout.back() != kNoColumn && !TryDecimal(content.at(layout.back()), song.difficulty)) {
    song.difficulty = 0;
  }
  song.difficulty = std::max(song.difficulty, 0.0f);
  CatalogueRules::Check(song);
  return song;
}

Catalogue::Catalogue(std::function<GameVersionModel()> versions,
                     std::function<void(std::string_view)> print)
    : versions_(std::move(versions)), print_(std::move(print)) {}

bool Catalogue::ParseStoreData(std::string_view csv, StoreDataModel& storeData,
                               std::string* reason) {
  if (csv.empty()) {
    if (reason) *reason = "the catalogue is empty";
    return false;
  }
  auto table = std::make_shared<SongTable>(ArenaBlockBytes(csv));
  // At most a row per line.
  table->songs.reserve(static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n')) + 1);
  ColumnMap columns;
  CatalogueLayout layout{};
  try {
    const bool closed =
        CSVReader::LoadFromString(csv, [&](int line, const std::vector<std::string_view>& row) {
          if (line == 0) {
            columns = Columns(row);
            layout = Layout(columns);
            return;
          }
          if (row.size() != columns.size()) return;  // a malformed row is skipped
          try {
            table->songs.push_back(ParseSongDataModel(row, layout, &table->arena));
          } catch (const CellError& error) {
            throw CellError("row " + std::to_string(line + 1) + ": " + error.what());
          }
        });
    if (!closed) throw CellError("a quote is never closed: the rest of the table is one cell");
  } catch (const CellError& error) {
    if (reason) *reason = error.what();
    return false;
  }
  if (columns.empty()) {
    if (reason) *reason = "the catalogue has no header row";
    return false;
  }
  table->arena.Seal();
  table->songs.shrink_to_fit();
  storeData.listAllSongs = SongsOfType(table, std::nullopt);
  storeData.listHotSongs = SongsOfType(table, SongItemType::Hot);
  storeData.listNewSongs = SongsOfType(table, SongItemType::New);
  return true;
}

bool Catalogue::InstallDownloaded(std::string_view csv) {
  // A transfer cut short on a row boundary still parses: only the record's size and hash tell.
  const GameVersionModel versions = versions_();
  const bool sizeDiffers =
      versions.storeSize > 0 && static_cast<uint64_t>(versions.storeSize) != csv.size();
  if (sizeDiffers ||
      (!versions.storeSHA256.empty() && versions.storeSHA256 != Digest::Sha256Hex(csv))) {
    Log::Warning("The downloaded catalogue (" + std::to_string(csv.size()) +
                 " bytes) does not match the versions record; it is not installed");
    return false;
  }
  auto parsed = std::make_shared<StoreDataModel>();
  if (!ParseStoreData(csv, *parsed) || parsed->listAllSongs.empty()) return false;
  parsed->version = versions.store;
  storeData_ = std::move(parsed);
  Save();
  Log::Info("New game store data loaded, version: " + std::to_string(storeData_->version));
  return true;
}

Task Catalogue::Download(Engine& engine, std::string url, double timeout) {
  // Shared with the download's callbacks, which may outlive this task if it is stopped.
  auto answer = std::make_shared<Answer>();
  if (url.empty()) {
    // No content server: the shipped catalogue is the plan, nothing to warn the player about.
    Log::Info("Failed to download game data from the Internet, using local game store data");
  } else if (engine.Service<Network>().IsReachable()) {
    AssetDownloader::Instance().DownloadAsset(
        DownloadKind::Record, url, {},
        [answer](const std::string&) { answer->done = answer->failed = true; },
        [answer](const WebRequest& response) {
          answer->body = response.text();
          answer->done = true;
        },
        timeout);
    while (!answer->done) co_await NextFrame();
  } else {
    print_("Can not connect to the Internet, using local game store data");
    answer->failed = true;
  }
  if (answer->done && InstallAnswer(*answer)) co_return;
  LoadFromLocal(engine.Service<Storage>());
  co_await Seconds(STORE_FALLBACK_WAIT);
}

bool Catalogue::InstallAnswer(const Answer& answer) {
  if (answer.failed) {
    Log::Warning("Failed to download game data from the Internet, using local game store data");
    return false;
  }
  Log::Info("Successfully download store data");
  try {
    if (InstallDownloaded(answer.body)) return true;
    Log::Warning("Could not de-serialize game data downloaded from server");
  } catch (const std::exception&) {
    Log::Warning("Failed to parse data");
  }
  return false;
}

void Catalogue::LoadFromLocal(const Storage& storage) {
  auto saved =
      FileUtilities::DeserializeObjectFromFile<StoreDataModel>(savePath_, ENCRYPTION_KEY, true);
  if (saved) {
    storeData_ = std::make_shared<StoreDataModel>(std::move(*saved));
    return;
  }
  auto loaded = std::make_shared<StoreDataModel>();
  if (auto text = storage.ReadResourceText("store", CSVReader::kMaxTableBytes)) {
    if (ParseStoreData(*text, *loaded)) {
      loaded->version = versions_().store;
    } else {
      Log::Error("Could not de-serialize store data");
    }
  }
  storeData_ = std::move(loaded);
}

void Catalogue::Save() const {
  FileUtilities::SerializeObjectToFile(storeData_.get(), savePath_, ENCRYPTION_KEY, true);
}

}  // namespace keystride
