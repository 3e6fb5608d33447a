#include "platform/io/csv_reader.h"

#include <array>

namespace keystride {
namespace {

// The characters that end a run of ordinary ones, looked up rather than compared one by one.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {'\r', '"', ',', '\n'}) table[c] = true;
  return table;
}();

bool IsSpecial(char c) {
  return kSpecial[static_cast<unsigned char>(c)];
}

}  // namespace

void CSVReader::LoadFromString(std::string_view text, const LineReader& line_reader) {
  // Cells are built in place in `row`, whose strings keep their capacity from row to row:
  // row[0, count) are the finished cells of this row and row[count] is the one being built.
  std::vector<std::string> row(1);
  size_t count = 0;
  bool quoted = false;
  int rowIndex = 0;
  auto cell = [&]() -> std::string& { return row[count]; };
  auto endCell = [&] {
    if (++count == row.size()) row.emplace_back();
    row[count].clear();
  };
  auto endRow = [&] {
    row.resize(count);  // drops the empty cell being built and any stale ones
    if (line_reader) line_reader(rowIndex, row);
    ++rowIndex;
    count = 0;
    if (row.empty()) row.emplace_back();
    row[0].clear();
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
        cell() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if ((c == ',' || c == '\n') && quoted) {
      cell() += c;
    } else if (c == ',' || c == '\n') {
      endCell();
      if (c == '\n' || last) endRow();
    } else {
      // Ordinary characters are taken as one run up to the next one that matters.
      size_t end = i + 1;
      while (end < size && !IsSpecial(text[end])) ++end;
      cell().append(text.data() + i, end - i);
      i = end - 1;
      if (end == size) {
        endCell();
        endRow();
      }
    }
  }
}

}  // namespace keystride
