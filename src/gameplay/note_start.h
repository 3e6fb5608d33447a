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
  // The caption shown when the tile can be pressed and the one shown while it loads.
  void SetCaptions(GameObject& start, GameObject& loading);
  const GameObject* StartCaption() const { return textStart; }
  const GameObject* LoadingCaption() const { return loadingAnimation; }

 private:
  GameObject* textStart = nullptr;
  GameObject* loadingAnimation = nullptr;
};

}  // namespace keystride
