/*
 * Puts a rounded image in the panel colour on the caller's object, over a rectangle of the given
 * size.
 */
#include "showcase_style.h"

#include "platform/core/game_object.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/image.h"

namespace keystride::showcase {

void ShowcaseStyle::MakePanel(GameObject& root, Vector2 size) {
  root.AddComponent<UIRect>(size);
  root.AddComponent<Image>(Sprite::Rounded(48), kPanel);
}

}  // namespace keystride::showcase
