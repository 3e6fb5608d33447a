#pragma once

#include <cstdint>

namespace keystride {

// How far the main game scene has got with the song it plays.
enum class UIState : int32_t {
  Initialized = 0,
  Downloading = 1,
  DownloadError = 2,
  ParsingLevelData = 3,
  ParseError = 4,
  TransitioningToGamePlay = 5,
};

}  // namespace keystride
