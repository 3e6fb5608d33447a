#pragma once

#include <memory>
#include <string_view>

#include "platform/render/font.h"

namespace keystride {

class FontLibrary;
class Localization;

// The game's fonts by language: each is loaded on first use and becomes the replacement of the
// reference font every label draws with unless it names its own.
class GameFonts {
 public:
  // Packaged resources.
  static constexpr const char* FONT_RESOURCE_DEFAULT = "Fonts/fontLatin";
  static constexpr const char* FONT_RESOURCE_JAPANESE = "Fonts/fontJapanese";
  static constexpr const char* FONT_RESOURCE_KOREAN = "Fonts/fontKorean";
  static constexpr const char* FONT_RESOURCE_CHINESE = "Fonts/fontChinese";  // no language uses it

  // The font of `language`'s script; a language the game does not offer changes nothing. While
  // a Japanese or Korean font cannot be loaded (a page that has not fetched it yet), the Latin
  // font draws and `texts` shows the first language's texts.
  void SetupGameFont(FontLibrary& library, Localization& texts, std::string_view language);

 private:
  // Loads the font into `cache` on first use and makes it the reference font's replacement;
  // logs `error` and returns false when it cannot be loaded.
  static bool UseFont(FontLibrary& library, std::shared_ptr<Font>& cache, const char* resourceName,
                      const char* error);

  std::shared_ptr<Font> defaultFont_;
  std::shared_ptr<Font> japaneseFont_;
  std::shared_ptr<Font> koreanFont_;
};

}  // namespace keystride
