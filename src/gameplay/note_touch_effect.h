#pragma once

#include "platform/core/component.h"

namespace keystride {

class Image;

// The glow under a finger holding a long tile; its picture shows only while "show" is on.
class NoteTouchEffect : public Component {
 public:
  void SetShow(bool show);
  void SetPicture(Image& picture) { spriteRenderer = &picture; }

 private:
  Image* spriteRenderer = nullptr;
};

}  // namespace keystride
