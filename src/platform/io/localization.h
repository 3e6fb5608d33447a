#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"

namespace keystride {

// The table of user-visible texts: a CSV whose header row names the languages after a leading
// key column ("KEY,English,Japanese"), then one row per key. Cells may be quoted (with commas,
// line breaks and doubled quotes inside). The chosen language is kept in the settings under
// "Language" and chosen again when a table that has it is loaded.
class Localization : public EngineService {
 public:
  static constexpr const char* kLanguageKey = "Language";

  explicit Localization(Engine& engine) : engine_(engine) {}
  bool RunsPerFrame() const override { return false; }

  // Replaces the table, or with `merge` adds its rows and languages to it (its rows win). False,
  // with nothing changed, when the bytes hold no header with at least one language.
  bool LoadCSV(std::span<const uint8_t> bytes, bool merge = false);
  bool LoadCSV(std::string_view text, bool merge = false);

  // The key's text in the current language (the first one while `ShowFirstLanguage` holds),
  // else in the first language; the key itself when the table does not have it.
  std::string Get(std::string_view key) const;
  bool Exists(std::string_view key) const;

  const std::string& language() const { return language_; }
  // Chooses a language of the table (the name's letter case does not matter). Returns false and
  // changes nothing for a language the table does not have.
  bool SetLanguage(std::string_view name);
  const std::vector<std::string>& knownLanguages() const { return languages_; }
  // While the current language's texts cannot be drawn (its font is not there yet), `Get`
  // answers in the first language, the chosen one staying chosen and saved.
  void ShowFirstLanguage(bool show);
  bool showsFirstLanguage() const { return showFirst_; }

  // Raised with the chosen language whenever it changes, and when the texts shown switch to the
  // first language or back.
  Event<const std::string&> onLanguageChanged;

 private:
  void Choose(const std::string& language);
  int LanguageIndex(std::string_view name) const;

  Engine& engine_;
  std::vector<std::string> languages_;
  std::unordered_map<std::string, std::vector<std::string>> texts_;
  std::string language_;
  bool showFirst_ = false;
};

}  // namespace keystride
