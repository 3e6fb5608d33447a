#include "core/game_fonts.h"

#include "platform/core/log.h"
#include "platform/render/font_library.h"

namespace keystride {

void GameFonts::UseFont(FontLibrary& library, std::shared_ptr<Font>& cache,
                        const char* resourceName, const char* error) {
  if (!cache) cache = library.Load(resourceName);
  if (!cache) {
    Log::Error(error);
    return;
  }
  library.referenceFont()->SetReplacement(cache);
}

void GameFonts::SetupGameFont(FontLibrary& library, std::string_view language) {
  auto has = [&](std::string_view name) { return language.find(name) != std::string_view::npos; };
  if (has("Vietnamese") || has("English") || has("Russian")) {
    UseFont(library, defaultFont_, FONT_RESOURCE_DEFAULT,
            "Can't load default font from resource. No text will be shown");
  } else if (has("Japanese")) {
    UseFont(library, japaneseFont_, FONT_RESOURCE_JAPANESE,
            "Can't load Japanese font from resource. No text will be shown");
  } else if (has("Korean")) {
    UseFont(library, koreanFont_, FONT_RESOURCE_KOREAN,
            "Can't load Korean font from resource. No text will be shown");
  }
}

}  // namespace keystride
