/*
 * Makes interface objects by building up from one step: Node creates the child with its position
 * and rectangle, and the other functions put widgets on it. A button is an image with a label
 * child and a Button component on the image's own object. The functions return references to what
 * they made, for the caller to adjust.
 */
#include "platform/ui/ui_builder.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace keystride {

GameObject& UIBuilder::Node(Transform& parent, std::string name, Vector2 position, Vector2 size) {
  GameObject& node = parent.gameObject().engine().CreateGameObject(std::move(name), &parent);
  node.transform().localPosition = {position.x, position.y, 0};
  node.AddComponent<UIRect>(size);
  return node;
}

Image& UIBuilder::AddImage(Transform& parent, std::string name, Vector2 position, Vector2 size,
                           Sprite sprite, Color color) {
  return Node(parent, std::move(name), position, size)
      .AddComponent<Image>(std::move(sprite), color);
}

Label& UIBuilder::AddLabel(Transform& parent, std::string name, Vector2 position, Vector2 size,
                           std::string text, float fontSize, Color color) {
  Label& label =
      Node(parent, std::move(name), position, size).AddComponent<Label>(std::move(text), fontSize);
  label.color = color;
  return label;
}

Label& UIBuilder::AddKeyLabel(Transform& parent, std::string name, Vector2 position, Vector2 size,
                              std::string key, float fontSize, Color color) {
  Label& label = AddLabel(parent, std::move(name), position, size, "", fontSize, color);
  // The text was left empty above, because the label is driven by its key.
  label.key = std::move(key);
  return label;
}

Button& UIBuilder::AddKeyButton(Transform& parent, std::string name, Vector2 position, Vector2 size,
                                std::string key, Color color) {
  Button& button = AddButton(parent, std::move(name), position, size, "", color);
  // The lookup finds the caption that AddButton has just made as a child, so the result can be
  // used without a null check.
  button.gameObject().GetComponentInChildren<Label>()->key = std::move(key);
  return button;
}

Button& UIBuilder::AddButton(Transform& parent, std::string name, Vector2 position, Vector2 size,
                             std::string caption, Color color) {
  // Radius and caption size follow from the button's size: 200 by 100 gives a radius of 30 and a
  // font size of 40.
  Image& face = AddImage(parent, std::move(name), position, size,
                         Sprite::Rounded(std::min(size.x, size.y) * 0.3f), color);
  AddLabel(face.transform(), "Label", {0, 0}, size, std::move(caption), size.y * 0.4f);
  return face.gameObject().AddComponent<Button>();
}

}  // namespace keystride
