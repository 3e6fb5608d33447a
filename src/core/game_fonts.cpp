/*
 * Picks the font that matches a language name and makes it the replacement of the library's
 * reference font, keeping each loaded font for later calls. When the Japanese or Korean font will
 * not load, the default font stands in and the localization is told to show its first language
 * until a later call succeeds.
 */
#include "core/game_fonts.h"

#include "platform/core/log.h"
#include "platform/io/localization.h"
#include "platform/render/font_library.h"

namespace keystride {

bool GameFonts::UseFont(FontLibrary& library, std::shared_ptr<Font>& cache,
                        const char* resourceName, const char* error) {
  // A failed load leaves the cache empty, so the next call tries again.
  if (!cache) cache = library.Load(resourceName);
  if (!cache) {
    Log::Error(error);
    return false;
  }
  library.referenceFont()->SetReplacement(cache);
  return true;
}

void GameFonts::SetupGameFont(FontLibrary& library, Localization& texts,
                              std::string_view language) {
  // Matches part of the name, so "English (US)" would count as English.
  auto has = [&](std::string_view name) { return language.find(name) != std::string_view::npos; };
  bool drawable = true;
  if (has("Vietnamese") || has("English") || has("Russian")) {
    // The result is not needed: there is no further font to fall back to.
    UseFont(library, defaultFont_, FONT_RESOURCE_DEFAULT,
            "Can't load default font from resource. No text will be shown");
  } else if (has("Japanese")) {
    drawable = UseFont(library, japaneseFont_, FONT_RESOURCE_JAPANESE,
                       "Can't load Japanese font from resource. No text will be shown");
  } else if (has("Korean")) {
    drawable = UseFont(library, koreanFont_, FONT_RESOURCE_KOREAN,
                       "Can't load Korean font from resource. No text will be shown");
  } else {
    return;
  }
  if (!drawable) {
    // The Latin font has no glyphs of these scripts: until the font is there, the first
    // language's texts show in the Latin font rather than boxes.
    const std::string first =
        texts.knownLanguages().empty() ? "the first language" : texts.knownLanguages().front();
    Log::Warning("The texts show in " + first + " until the font of " + std::string(language) +
                 " is there");
    UseFont(library, defaultFont_, FONT_RESOURCE_DEFAULT,
            "Can't load default font from resource. No text will be shown");
  }
  // Also runs on success, where false ends an earlier fallback.
  texts.ShowFirstLanguage(!drawable);
}

}  // namespace keystride
