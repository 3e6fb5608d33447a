#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace keystride {

// The comma-separated dialect of the game's tables (catalogue, achievements, localisation).
// Carriage returns are dropped everywhere; quoted sections may hold commas, line feeds and doubled
// quotes. A text ending in a line feed delivers no empty last row; a last line ending in a comma
// has no trailing empty cell; a last line ending in a carriage return alone is not delivered. A
// UTF-8 byte-order mark before the first cell is skipped.
class CSVReader {
 public:
  // Called once per row, in order. The cells are views into the text, or into the reader's own
  // copy for a cell that is not one stretch of it (a doubled quote, a carriage return inside);
  // they and `content` last only for the call, so copy what you keep.
  // The largest table read (catalogue, achievements, localisation): the shipped ones are under
  // 100 kB.
  static constexpr uint64_t kMaxTableBytes = 4 << 20;

  using LineReader =
      std::function<void(int lineIndex, const std::vector<std::string_view>& content)>;

  // False when the text ends inside a quoted cell: a quote was never closed, so the rest of the
  // text is one cell and the table is damaged. The rows before it are delivered all the same.
  static bool LoadFromString(std::string_view file_contents, const LineReader& line_reader);
};

}  // namespace keystride
