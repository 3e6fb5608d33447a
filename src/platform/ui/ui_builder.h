#pragma once

#include <string>

#include "platform/core/color.h"
#include "platform/core/vector.h"
#include "platform/render/sprite.h"

namespace keystride {

class Button;
class GameObject;
class Image;
class Label;
class Transform;

// Shorthands for building interfaces by code: each makes a child object at a local position
// with a UIRect of the given size and the named widget on it.
class UIBuilder {
 public:
  static GameObject& Node(Transform& parent, std::string name, Vector2 position, Vector2 size);
  static Image& AddImage(Transform& parent, std::string name, Vector2 position, Vector2 size,
                         Sprite sprite, Color color);
  static Label& AddLabel(Transform& parent, std::string name, Vector2 position, Vector2 size,
                         std::string text, float fontSize, Color color = Color::White());
  // A label showing the localised text of `key`.
  static Label& AddKeyLabel(Transform& parent, std::string name, Vector2 position, Vector2 size,
                            std::string key, float fontSize, Color color = Color::White());
  // A rounded button with a centred caption (the label is the child "Label").
  static Button& AddButton(Transform& parent, std::string name, Vector2 position, Vector2 size,
                           std::string caption, Color color);
  // The same with the localised text of `key` as its caption.
  static Button& AddKeyButton(Transform& parent, std::string name, Vector2 position, Vector2 size,
                              std::string key, Color color);
};

}  // namespace keystride
