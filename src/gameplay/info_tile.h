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
  void SetLabels(Label& title, Label& highScore);
  const Label* Title() const { return _txtSongTitle; }
  const Label* HighScore() const { return _txtHighScore; }

 private:
  Label* _txtSongTitle = nullptr;
  Label* _txtHighScore = nullptr;
};

}  // namespace keystride
