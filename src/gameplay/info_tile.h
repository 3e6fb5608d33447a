#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"

namespace keystride {

class Label;

// The song card on the board: the song's title and its best score.
class InfoTile : public Component {
 public:
  void SetSongInfo(const std::string& title, int32_t score);

  Label* _txtSongTitle = nullptr;
  Label* _txtHighScore = nullptr;
};

}  // namespace keystride
