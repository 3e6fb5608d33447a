#include "core/game_manager.h"

#include <map>

#include "platform/csv_reader.h"
#include "core/helpers.h"

namespace keystride {
namespace {

// The catalogue's header row as column name → cell index; throws CellError when a column is
// doubled or missing.
ColumnMap Columns(const std::vector<std::string>& header) {
  ColumnMap columns;
  for (size_t i = 0; i < header.size(); ++i) {
    if (!columns.emplace(header[i], i).second) {
      throw CellError("column \"" + header[i] + "\" appears twice");
    }
  }
  for (const std::string& name : Helpers::CatalogueColumns()) {
    if (!columns.contains(name)) throw CellError("column \"" + name + "\" is missing");
  }
  return columns;
}

}  // namespace

bool GameManager::ParseStoreData(std::string_view csv, StoreDataModel& storeData,
                                 std::string* reason) {
  if (csv.empty()) {
    if (reason) *reason = "the catalogue is empty";
    return false;
  }
  StoreDataModel parsed;
  ColumnMap columns;
  CatalogueLayout layout{};
  try {
    CSVReader::LoadFromString(csv, [&](int line, const std::vector<std::string>& row) {
      if (line == 0) {
        columns = Columns(row);
        layout = Helpers::Layout(columns);
        return;
      }
      if (row.size() != columns.size()) return;  // a malformed row is skipped
      try {
        auto song = std::make_shared<SongDataModel>(Helpers::ParseSongDataModel(row, layout));
        if (song->type == SongItemType::New) parsed.listNewSongs.push_back(song);
        if (song->type == SongItemType::Hot) parsed.listHotSongs.push_back(song);
        parsed.listAllSongs.push_back(std::move(song));
      } catch (const CellError& error) {
        throw CellError("row " + std::to_string(line + 1) + ": " + error.what());
      }
    });
  } catch (const CellError& error) {
    if (reason) *reason = error.what();
    return false;
  }
  if (columns.empty()) {
    if (reason) *reason = "the catalogue has no header row";
    return false;
  }
  storeData.listAllSongs = std::move(parsed.listAllSongs);
  storeData.listHotSongs = std::move(parsed.listHotSongs);
  storeData.listNewSongs = std::move(parsed.listNewSongs);
  return true;
}

}  // namespace keystride
