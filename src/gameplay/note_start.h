#pragma once

#include "gameplay/note_simple.h"

namespace keystride {

class GameObject;

// The tile below the first row that starts the run. It cannot be pressed while loading.
class NoteStart : public NoteSimple {
 public:
  void Press(const TouchCover* touch) override;
  void ResetForNewGame();
  void SetLoading(bool loading);

  GameObject* textStart = nullptr;
  GameObject* loadingAnimation = nullptr;
};

}  // namespace keystride
