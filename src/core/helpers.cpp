/*
 * Turns catalogue rows, already split into text cells, into song records. Layout resolves the
 * column names to cell indexes, so a whole table needs the name lookup only once; the row parser
 * then converts cell by cell and lets CatalogueRules check the finished song. A number cell that
 * does not convert throws CellError and no song is returned, while the speed table is lenient and
 * falls back to zeros or to no table.
 */
#include "core/helpers.h"

#include "core/catalogue_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace keystride {
namespace {

// `column` indexes Helpers::CatalogueColumns(); its name is only looked up for the error.
int WholeNumber(std::string_view cell, size_t column) {
  int value = 0;
  auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  // from_chars stops at the first character that does not fit, so the end must be compared too:
  // "12" passes, while "12a" and "12.5" stop early and throw. A number outside the int range sets
  // the error.
  if (cell.empty() || error != std::errc() || end != cell.data() + cell.size()) {
    throw CellError("column \"" + Helpers::CatalogueColumns()[column] + "\": \"" +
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
SpeedPerStar SpeedTable(std::string_view cell) {
  SpeedPerStar speeds;
  if (cell.empty()) return speeds;
  size_t start = 0;
  while (true) {
    // For the last part find gives npos, and substr cuts the oversized length at the end of the
    // cell.
    size_t slash = cell.find('/', start);
    float value = 0;
    // An unreadable part counts as 0 so that later speeds keep their positions: "1.5/x/2/3" gives
    // 1.5, 0, 2, 3. The reset matters because "2x" has already put 2 into value.
    if (!TryDecimal(cell.substr(start, slash - start), value)) value = 0;
    speeds.push_back(value);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (speeds.size() < 4) speeds.clear();
  return speeds;
}

}  // namespace

const std::vector<std::string>& Helpers::CatalogueColumns() {
  static const std::vector<std::string> columns = {
      "ID",    "name",          "author", "songURL",     "fileVersion",   "storeID",
      "price", "starsToUnlock", "maxBPM", "tickPerTile", "speedModifier", "speedPerStar",
      "type"};
  return columns;
}

CatalogueLayout Helpers::Layout(const ColumnMap& columnName) {
  CatalogueLayout layout{};
  // A column missing from the map throws std::out_of_range here, not CellError.
  for (size_t i = 0; i < layout.size(); ++i) layout[i] = columnName.at(CatalogueColumns()[i]);
  return layout;
}

SongDataModel Helpers::ParseSongDataModel(const std::vector<std::string_view>& content,
                                          const ColumnMap& columnName) {
  return ParseSongDataModel(content, Layout(columnName));
}

SongDataModel Helpers::ParseSongDataModel(const std::vector<std::string_view>& content,
                                          const CatalogueLayout& layout) {
  // Must keep the order of CatalogueColumns(): each value indexes both the layout and the column
  // name used in an error.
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
  // at() makes a row with too few cells throw instead of reading past its end.
  auto cell = [&](Column column) { return content.at(layout[column]); };
  auto whole = [&](Column column) { return WholeNumber(cell(column), column); };
  SongDataModel song;
  song.ID = whole(ID);
  song.name = cell(Name);
  song.author = cell(Author);
  song.songURL = cell(SongURL);
  song.version = whole(FileVersion);
  song.storeID = cell(StoreID);
  song.pricePrimary = whole(Price);
  song.starsToUnlock = whole(StarsToUnlock);
  song.maxBPM = static_cast<float>(whole(MaxBPM));
  song.tickPerTile = whole(TickPerTile);
  song.speedModifier = DecimalNumber(cell(SpeedModifier), "speedModifier");
  song.speedPerStar = SpeedTable(cell(SpeedPerStar));
  song.type = static_cast<SongItemType>(whole(Type));
  CatalogueRules::Check(song);
  return song;
}

}  // namespace keystride
