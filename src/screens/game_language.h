#pragma once

#include "core/game_manager.h"

namespace keystride {

// A language the game ships texts in: its name in the localisation table, the name in its own
// script, and the font that script needs.
struct GameLanguage {
  const char* name;
  const char* caption;
  const char* font;
};

inline constexpr GameLanguage kGameLanguages[] = {
    {"English", "English", GameManager::FONT_RESOURCE_DEFAULT},
    {"Vietnamese", "Tiếng Việt", GameManager::FONT_RESOURCE_DEFAULT},
    {"Russian", "Русский", GameManager::FONT_RESOURCE_DEFAULT},
    {"Japanese", "日本語", GameManager::FONT_RESOURCE_JAPANESE},
    {"Korean", "한국어", GameManager::FONT_RESOURCE_KOREAN}};

}  // namespace keystride
