#include "platform/io/csv_reader.h"

#include <array>
#include <string>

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

// The cells of one row as stretches of the text. A cell whose characters are not one stretch
// (a quote dropped or a carriage return skipped between them) is copied, and only such a cell.
class RowBuilder {
 public:
  explicit RowBuilder(std::string_view text) : text_(text) {}

  // Adds text[at, at + size) to the cell being built.
  void Append(size_t at, size_t size) {
    if (!cell_.copied) {
      if (cell_.size == 0) {
        cell_ = {at, size, false};
        return;
      }
      if (cell_.offset + cell_.size == at) {
        cell_.size += size;
        return;
      }
      const size_t copyAt = copies_.size();
      copies_.append(text_.substr(cell_.offset, cell_.size));
      cell_ = {copyAt, cell_.size, true};
    }
    copies_.append(text_.substr(at, size));  // the cell being built is the last copy
    cell_.size += size;
  }
  void EndCell() {
    cells_.push_back(cell_);
    cell_ = {};
  }
  // The finished cells; valid until Clear.
  const std::vector<std::string_view>& Cells() {
    views_.clear();
    for (const Cell& cell : cells_) {
      views_.push_back(
          (cell.copied ? std::string_view(copies_) : text_).substr(cell.offset, cell.size));
    }
    return views_;
  }
  void Clear() {
    cells_.clear();
    copies_.clear();
    cell_ = {};
  }

 private:
  struct Cell {
    size_t offset = 0;  // into the text, or into `copies_` when copied
    size_t size = 0;
    bool copied = false;
  };

  std::string_view text_;
  std::vector<Cell> cells_;
  Cell cell_;
  std::string copies_;
  std::vector<std::string_view> views_;
};

}  // namespace

bool CSVReader::LoadFromString(std::string_view text, const LineReader& line_reader) {
  // Tables saved by spreadsheet programs often start with a UTF-8 byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  RowBuilder row(text);
  bool quoted = false;
  bool unclosed = false;
  int rowIndex = 0;
  auto endRow = [&] {
    unclosed = unclosed || quoted;
    row.EndCell();
    if (line_reader) line_reader(rowIndex, row.Cells());
    ++rowIndex;
    row.Clear();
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
        endRow();
      } else if (text[i + 1] == '"') {
        row.Append(i, 1);
        ++i;
      } else {
        quoted = false;
      }
    } else if ((c == ',' || c == '\n') && quoted) {
      row.Append(i, 1);
    } else if (c == '\n' || (c == ',' && last)) {
      endRow();
    } else if (c == ',') {
      row.EndCell();
    } else {
      // Ordinary characters are taken as one run up to the next one that matters.
      size_t end = i + 1;
      while (end < size && !IsSpecial(text[end])) ++end;
      row.Append(i, end - i);
      i = end - 1;
      if (end == size) endRow();
    }
  }
  return !unclosed && !quoted;
}

}  // namespace keystride
