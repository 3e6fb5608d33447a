#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/vector.h"
#include "platform/time/tween.h"

namespace keystride {

class CanvasGroup;
class GameObject;
class Transform;

// A row of star or crown icons that fades in and out as a whole.
class RecordView : public Component {
 public:
  // A hidden row of three icons centred at `position`, `step` apart: each a dim glyph with its
  // lit copy on top, in the Latin font that has the star and crown glyphs in every language.
  static RecordView& Build(Transform& parent, std::string name, Vector2 position, const char* glyph,
                           Color off, Color lit, float iconSize, float step);

  // Lights the first `num` icons and puts out the others; a `num` above the number of icons
  // changes nothing.
  void ShowNumRecord(int32_t num);
  // Fades the row to opacity 1 or 0 over `fadeDuration` seconds, or sets it at once for 0. A row
  // being shown is activated first; at the end it stays active exactly when `visible`. A new
  // call replaces a fade still running.
  void SetVisible(bool visible, float fadeDuration);
  // The row's group is active.
  bool IsShown() const;

  std::vector<GameObject*> _recordItems;  // on/off icons, in order
  CanvasGroup* _canvasGroup = nullptr;

 private:
  Tween fade_;
};

}  // namespace keystride
