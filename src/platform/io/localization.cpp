/*
 * Keeps a table of texts by key and language, fills it from CSV and answers lookups in the chosen
 * language. Loading turns the text into rows, maps the header's columns onto languages_, writes
 * the cells into texts_ and then settles the language through Choose, the same path SetLanguage
 * takes. Every vector in texts_ is indexed by position in languages_, so the two are cleared
 * together and a merge only appends languages. Changes of the shown language reach listeners
 * through one event.
 */
#include "platform/io/localization.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "platform/io/csv_reader.h"
#include "platform/io/settings.h"

namespace keystride {
namespace {

using Row = std::vector<std::string>;

std::vector<Row> ParseRows(std::string_view text) {
  std::vector<Row> rows;
  CSVReader::LoadFromString(text, [&](int, const std::vector<std::string_view>& row) {
    // The cells are copied into owned strings, so the rows do not depend on how long the reader's
    // views last.
    rows.emplace_back(row.begin(), row.end());
  });
  return rows;
}

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// The four-iterator form of std::equal also compares lengths, so "Eng" does not match "English".
// Folding here must agree with `Folded`, or a merge and LanguageIndex would disagree on which
// names are the same.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

bool Localization::LoadCSV(std::span<const uint8_t> bytes, bool merge) {
  return LoadCSV(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                 merge);
}

bool Localization::LoadCSV(std::string_view text, bool merge) {
  std::vector<Row> rows = ParseRows(text);
  // Checked before anything is cleared, so a refused table leaves the old one in use.
  if (rows.empty() || rows.front().size() < 2) return false;
  if (!merge) {
    languages_.clear();
    texts_.clear();
  }
  // Where each column of the new table goes among the known languages.
  // Looked up by folded name, so that a header of many columns costs no more than its length.
  std::unordered_map<std::string, size_t> known;
  for (size_t i = 0; i < languages_.size(); ++i) known.try_emplace(Folded(languages_[i]), i);
  const Row& header = rows.front();
  std::vector<size_t> columns;
  for (size_t i = 1; i < header.size(); ++i) {
    // The size is taken before the push, so it is the index a new name will get. With English and
    // Japanese known, the header "KEY,japanese,French" gives columns {1, 2}. A name repeated in
    // the header maps to one index, and its later column wins.
    auto [it, added] = known.try_emplace(Folded(header[i]), languages_.size());
    if (added) languages_.push_back(header[i]);
    columns.push_back(it->second);
  }
  for (size_t r = 1; r < rows.size(); ++r) {
    const Row& row = rows[r];
    if (row.empty() || row.front().empty()) continue;
    std::vector<std::string>& texts = texts_[row.front()];
    // Pads a row from before the merge with empty texts for the new languages. Rows the merged
    // table does not mention stay shorter, which is why Get checks the index against the size.
    texts.resize(languages_.size());
    // Cells beyond the header are dropped. A short row leaves the remaining texts as they were,
    // while a cell that is present but empty overwrites.
    for (size_t i = 0; i < columns.size() && i + 1 < row.size(); ++i)
      texts[columns[i]] = row[i + 1];
  }
  // The saved language is consulted only while none has been chosen in memory.
  const std::string wanted =
      language_.empty() ? engine_.Service<Settings>().GetString(kLanguageKey) : language_;
  const int index = LanguageIndex(wanted);
  // The header check guarantees at least one language, so front() exists. A fallback made here is
  // not written to the settings.
  Choose(index >= 0 ? languages_[static_cast<size_t>(index)] : languages_.front());
  return true;
}

std::string Localization::Get(std::string_view key) const {
  auto it = texts_.find(std::string(key));
  if (it == texts_.end()) return std::string(key);
  const std::vector<std::string>& texts = it->second;
  // An index of -1, or an empty or absent cell, drops through to the first language below.
  const int index = showFirst_ ? 0 : LanguageIndex(language_);
  if (index >= 0 && static_cast<size_t>(index) < texts.size() &&
      !texts[static_cast<size_t>(index)].empty()) {
    return texts[static_cast<size_t>(index)];
  }
  return texts.empty() ? std::string() : texts.front();
}

bool Localization::Exists(std::string_view key) const {
  return texts_.contains(std::string(key));
}

bool Localization::SetLanguage(std::string_view name) {
  const int index = LanguageIndex(name);
  if (index < 0) return false;
  // Choosing first makes language_ take the table's own spelling, so "english" is saved as
  // "English". SetString changes memory only; the file waits for Settings::Save.
  Choose(languages_[static_cast<size_t>(index)]);
  engine_.Service<Settings>().SetString(kLanguageKey, language_);
  return true;
}

void Localization::ShowFirstLanguage(bool show) {
  if (show == showFirst_) return;
  showFirst_ = show;
  // The argument is still the chosen name, although Get may now answer in the first language.
  onLanguageChanged.Raise(language_);
}

void Localization::Choose(const std::string& language) {
  if (language == language_) return;
  // Assigned before the event is raised, so a listener that calls Get already receives the new
  // language.
  language_ = language;
  onLanguageChanged.Raise(language_);
}

int Localization::LanguageIndex(std::string_view name) const {
  for (size_t i = 0; i < languages_.size(); ++i) {
    if (SameName(languages_[i], name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace keystride
