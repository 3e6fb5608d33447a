#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "song/song_data_model.h"

namespace keystride {

// Thrown when a catalogue cell does not convert; the whole catalogue text is then invalid.
struct CellError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ColumnNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
// Column name → cell index; looked up with plain text, without building strings.
using ColumnMap = std::unordered_map<std::string, size_t, ColumnNameHash, std::equal_to<>>;

class Helpers {
 public:
  // One catalogue row as a song. `columnName` maps each column name to its cell index and must
  // hold every catalogue column. Throws CellError for a cell that does not convert.
  static SongDataModel ParseSongDataModel(const std::vector<std::string>& content,
                                          const ColumnMap& columnName);

  // The thirteen columns a catalogue must have.
  static const std::vector<std::string>& CatalogueColumns();
};

}  // namespace keystride
