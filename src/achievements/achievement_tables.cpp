/*
 * Converts between CSV text and the achievement records, in both directions. Each reader passes a
 * row function to ForEachRow, which skips the header and blank rows and logs the rows that the
 * function refuses; one bad row does not stop the rest. The cell parsers report failure through an
 * empty optional or an error text. The dump writers and dump readers form pairs, so their columns
 * and flag format have to change together.
 */
#include "achievements/achievement_tables.h"

#include <charconv>
#include <functional>

#include "platform/core/log.h"
#include "platform/io/csv_reader.h"

namespace keystride {
namespace {

using Cells = std::vector<std::string_view>;
// Reads one row; returns why it cannot be read, or "" when it was taken.
using RowReader = std::function<std::string(const Cells& cells)>;

constexpr std::string_view kSpaces = " \t";

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kSpaces);
  // Text of spaces alone has no first character to keep and becomes empty. Otherwise, for "  a b
  // ", first is 2 and the last kept index is 4, so 4 - 2 + 1 = 3 characters remain.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

std::string_view CellAt(const Cells& cells, size_t index) {
  // A missing cell reads as an empty one, so a row may leave out its trailing columns.
  return index < cells.size() ? Trim(cells[index]) : std::string_view{};
}

std::optional<int32_t> ParseInt(std::string_view text) {
  text = Trim(text);
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text, because from_chars stops quietly at the first character
  // it cannot use: "12x" is refused here. "2147483648" fails as out of range, and "+5" fails
  // because from_chars accepts only a minus sign.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
  return value;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');  // built by appends: g++ 12 misreads `"\"" + string` at -O3
  quoted.append(text);
  quoted += '"';
  return quoted;
}

bool IsBlank(const Cells& cells) {
  for (std::string_view cell : cells) {
    if (!Trim(cell).empty()) return false;
  }
  return true;
}

void ForEachRow(std::string_view text, const std::string& table, const RowReader& read) {
  CSVReader::LoadFromString(text, [&](int index, const Cells& cells) {
    // The first row is dropped without looking at its contents, so each table needs a header line.
    if (index == 0 || IsBlank(cells)) return;
    const std::string error = read(cells);
    if (!error.empty()) {
      Log::Warning(table + " row " + std::to_string(index + 1) + ": " + error +
                   ", skipping the row");
    }
  });
}

std::vector<std::string_view> SplitEntries(std::string_view cell) {
  std::vector<std::string_view> entries;
  if (Trim(cell).empty()) return entries;
  size_t start = 0;
  while (true) {
    const size_t bar = cell.find('|', start);
    // For "a|b", the first round takes one character from 0 and the second starts at 2. There bar
    // is npos, and substr cuts the huge length at the end of the cell. A trailing bar, as in "a|",
    // yields an empty last entry, which the condition and reward parsers refuse.
    entries.push_back(Trim(cell.substr(start, bar - start)));
    if (bar == std::string_view::npos) return entries;
    start = bar + 1;
  }
}

bool HasSpace(std::string_view text) {
  return text.find_first_of(kSpaces) != std::string_view::npos;
}

std::optional<std::shared_ptr<OperatorModel>> ParseCondition(std::string_view entry) {
  auto condition = std::make_shared<OperatorModel>();
  constexpr std::string_view kSolo = "solo";
  // The word counts as a prefix only when a space or tab follows it: "solo songFinish>10" sets the
  // flag, while "solo>3" is a condition on a counter named "solo".
  if (entry.starts_with(kSolo) && entry.size() > kSolo.size() &&
      kSpaces.find(entry[kSolo.size()]) != std::string_view::npos) {
    condition->isSoloUse = true;
    entry = Trim(entry.substr(kSolo.size()));
  }
  const size_t op = entry.find_first_of("=<>");
  if (op == std::string_view::npos) return std::nullopt;
  const std::string_view name = Trim(entry.substr(0, op));
  const std::optional<int32_t> target = ParseInt(entry.substr(op + 1));
  // Operators are a single character: in "score>=10" the split is at ">", and the remaining "=10"
  // is not an integer, so the entry is refused. "score<-3" passes with the target -3.
  if (name.empty() || HasSpace(name) || !target) return std::nullopt;
  condition->propertyID = name;
  condition->expressionString = std::string(1, entry[op]);
  condition->targetValue = *target;
  return condition;
}

std::optional<AchievementRewardModel> ParseReward(std::string_view entry) {
  const size_t colon = entry.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view type = Trim(entry.substr(0, colon));
  const std::optional<int32_t> value = ParseInt(entry.substr(colon + 1));
  // "diamond:50" gives 50 of type "diamond". An amount of 0 is accepted, and "life:-1" is refused.
  // Only the first colon splits, so a second one ends up in the number and makes it invalid.
  if (type.empty() || !value || *value < 0) return {};
  return AchievementRewardModel{std::string(type), *value};
}

// A cell of a written table, quoted when the dialect needs it.
std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // A quote inside a quoted cell is written twice, so that it does not end the cell.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The ID of the first cell and the integer of the second; why not, or "" when both are there.
std::string ReadIDAndInteger(const Cells& cells, const char* valueName,
                             AchievementTables::PropertyValue& out) {
  out.ID = CellAt(cells, 0);
  const std::optional<int32_t> value = ParseInt(CellAt(cells, 1));
  // out may already be partly filled when an error is returned; callers use it only after an empty
  // result.
  if (out.ID.empty()) return "no ID";
  if (!value) return std::string(valueName) + " " + Quoted(CellAt(cells, 1)) + " is not an integer";
  out.value = *value;
  return "";
}

// Every "|"-separated entry of a cell read by `parse`, or nothing with `error` set.
template <class T, class Parse>
std::optional<std::vector<T>> ParseEntries(std::string_view cell, const Parse& parse,
                                           const char* what, const char* form, std::string& error) {
  std::vector<T> items;
  for (std::string_view entry : SplitEntries(cell)) {
    auto item = parse(entry);
    // One bad entry rejects the whole cell, and with it the row. Dropping just that entry would
    // leave an achievement with fewer conditions, which would unlock too easily.
    if (!item) {
      error = std::string(what) + " " + Quoted(entry) + " is not " + form;
      return {};
    }
    items.push_back(std::move(*item));
  }
  return items;
}

std::string Flag(bool value) {
  // False has to be an empty cell: the dump reader takes anything that is not blank as true, even
  // "0".
  return value ? "1" : "";
}

}  // namespace

std::vector<std::shared_ptr<PropertyModel>> AchievementTables::ReadProperties(
    std::string_view text) {
  std::vector<std::shared_ptr<PropertyModel>> records;
  ForEachRow(text, "Achievement property table", [&](const Cells& cells) {
    AchievementTables::PropertyValue read;
    std::string error = ReadIDAndInteger(cells, "initial value", read);
    if (error.empty()) {
      // The row's one integer fills both number fields of the record. The strings are copies, so
      // the record does not depend on the table text.
      records.push_back(std::make_shared<PropertyModel>(
          PropertyModel{read.ID, read.value, read.value, std::string(CellAt(cells, 2))}));
    }
    return error;
  });
  return records;
}

std::vector<std::shared_ptr<AchievementModel>> AchievementTables::ReadAchievements(
    std::string_view text) {
  std::vector<std::shared_ptr<AchievementModel>> records;
  // The return type is spelled out because the body returns both string literals and std::string,
  // which a lambda cannot deduce to one type.
  ForEachRow(text, "Achievement table", [&](const Cells& cells) -> std::string {
    auto record = std::make_shared<AchievementModel>();
    record->ID = CellAt(cells, 0);
    if (record->ID.empty()) return "no ID";
    std::string error;
    // An empty cell is no error: it gives an empty list, and the achievement is later created
    // without logic. Repeated IDs also pass here; the manager keeps the first.
    auto conditions = ParseConditions(CellAt(cells, 4), error);
    if (!conditions) return error;
    auto rewards = ParseRewards(CellAt(cells, 5), error);
    if (!rewards) return error;
    record->title = CellAt(cells, 1);
    record->description = CellAt(cells, 2);
    record->icon = CellAt(cells, 3);
    record->listConditions = std::move(*conditions);
    record->listReward = std::move(*rewards);
    // Whatever is written in the cell switches the flag on, including "0" or "no"; only a blank
    // cell means off.
    record->isActive = !CellAt(cells, 6).empty();
    record->isHidden = !CellAt(cells, 7).empty();
    record->tag = CellAt(cells, 8);
    records.push_back(std::move(record));
    return "";
  });
  return records;
}

std::optional<std::vector<std::shared_ptr<OperatorModel>>> AchievementTables::ParseConditions(
    std::string_view cell, std::string& error) {
  return ParseEntries<std::shared_ptr<OperatorModel>>(cell, ParseCondition, "condition",
                                                      "<counter><=|>|<><integer>", error);
}

std::optional<std::vector<AchievementRewardModel>> AchievementTables::ParseRewards(
    std::string_view cell, std::string& error) {
  return ParseEntries<AchievementRewardModel>(cell, ParseReward, "reward",
                                              "<kind>:<amount of 0 or more>", error);
}

std::string AchievementTables::WritePropertyDump(
    const std::vector<std::shared_ptr<PropertyModel>>& records) {
  if (records.empty()) return "";
  // The header line is required, since ForEachRow drops the first row on reading; without it the
  // first record would be lost.
  std::string text = "ID,value\n";
  for (const auto& record : records) {
    text += CsvCell(record->ID) + "," + std::to_string(record->currentValue) + "\n";
  }
  return text;
}

std::string AchievementTables::WriteAchievementDump(
    const std::vector<std::shared_ptr<AchievementModel>>& records) {
  if (records.empty()) return "";
  std::string text = "ID,unlocked,claimed\n";
  for (const auto& record : records) {
    // An achievement "a1" that is unlocked but not claimed becomes the row "a1,1,".
    text +=
        CsvCell(record->ID) + "," + Flag(record->isUnlocked) + "," + Flag(record->isClaimed) + "\n";
  }
  return text;
}

std::vector<AchievementTables::PropertyValue> AchievementTables::ReadPropertyDump(
    std::string_view text) {
  std::vector<PropertyValue> values;
  ForEachRow(text, "Achievement property dump", [&](const Cells& cells) {
    PropertyValue read;
    std::string error = ReadIDAndInteger(cells, "value", read);
    // A refused row adds nothing, so on restore that counter keeps the value it has.
    if (error.empty()) values.push_back(std::move(read));
    return error;
  });
  return values;
}

std::vector<AchievementTables::AchievementState> AchievementTables::ReadAchievementDump(
    std::string_view text) {
  std::vector<AchievementState> states;
  ForEachRow(text, "Achievement dump", [&](const Cells& cells) -> std::string {
    const std::string_view id = CellAt(cells, 0);
    if (id.empty()) return "no ID";
    states.push_back(
        AchievementState{std::string(id), !CellAt(cells, 1).empty(), !CellAt(cells, 2).empty()});
    return "";
  });
  return states;
}

}  // namespace keystride
