/*
 * Splits CSV text into rows in one pass and hands each finished row, with its zero-based index, to
 * the callback. A quote flag decides whether commas and line breaks are content or separators.
 */
#include "core/csv_reader.h"

namespace keystride {

void CSVReader::LoadFromString(std::string_view text, const LineReader& line_reader) {
  std::string cell;
  std::vector<std::string> row;
  bool quoted = false;
  int rowIndex = 0;
  auto endCell = [&] {
    row.push_back(cell);
    cell.clear();
  };
  auto endRow = [&] {
    // The same vector is reused for the next row, so a reference to it does not outlast the
    // callback.
    if (line_reader) line_reader(rowIndex, row);
    ++rowIndex;
    row.clear();
    quoted = false;
  };
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    const bool last = i + 1 == size;
    if (c == '\r') continue;
    if (c == '"' && !quoted) {
      quoted = true;
    } else if (c == '"') {
      if (last) {
        quoted = false;
        endCell();
        endRow();
      } else if (text[i + 1] == '"') {
        // A doubled quote inside a quoted cell is one literal quote: "a""b" becomes a"b.
        cell += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if ((c == ',' || c == '\n') && quoted) {
      cell += c;
    } else if (c == ',' || c == '\n') {
      endCell();
      if (c == '\n' || last) endRow();
    } else {
      cell += c;
      if (last) {
        endCell();
        endRow();
      }
    }
  }
}

}  // namespace keystride
