#pragma once

#include <array>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "song/song_data_model.h"

namespace keystride {

// Thrown when a catalogue cell does not convert; the whole catalogue text is then invalid.
struct CellError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Column name → cell index.
using ColumnMap = std::map<std::string, size_t, std::less<>>;
// The cell index of each catalogue column, in the order of `Helpers::CatalogueColumns()`.
using CatalogueLayout = std::array<size_t, 13>;

class Helpers {
 public:
  // One catalogue row as a song. `columnName` maps each column name to its cell index and must
  // hold every catalogue column. Throws CellError for a cell that does not convert.
  static SongDataModel ParseSongDataModel(const std::vector<std::string_view>& content,
                                          const ColumnMap& columnName);
  // The same with the columns looked up once, for a whole table.
  static SongDataModel ParseSongDataModel(const std::vector<std::string_view>& content,
                                          const CatalogueLayout& layout);
  static CatalogueLayout Layout(const ColumnMap& columnName);

  // The thirteen columns a catalogue must have.
  static const std::vector<std::string>& CatalogueColumns();
};

}  // namespace keystride
