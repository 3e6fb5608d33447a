/*
 * Builds the widgets that screens share, so that their colours, sizes and text fitting agree. Each
 * helper creates its object through UIBuilder, adjusts it and returns a reference for further
 * changes by the caller. The single-line texts turn wrapping off and most also shrink to fit, so
 * that long translations stay inside their box.
 */
#include "screens/screen_style.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/canvas.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"

namespace keystride {

// Created at the reference size, then pinned to stretch so that it follows canvases of another
// shape.
void ScreenStyle::AddBackground(Transform& root) {
  Image& paper = UIBuilder::AddImage(root, "Background", {0, 0}, Canvas::kReferenceSize,
                                     Sprite::Solid(), kPaper);
  CanvasAnchor::Pin(paper.gameObject(), CanvasAnchor::Edge::Stretch);
}

// The box is 1.4 times the glyph size, so a size of 64 gives 89.6 units a side and leaves a margin
// around the glyph.
Label& ScreenStyle::AddIcon(Transform& parent, std::string name, Vector2 position, float size,
                            const char* glyph, Color color) {
  Label& icon = UIBuilder::AddLabel(parent, std::move(name), position, {size * 1.4f, size * 1.4f},
                                    glyph, size, color);
  icon.font = parent.gameObject().engine().Service<FontLibrary>().Load(ICON_FONT);
  icon.wrap = false;
  return icon;
}

// The label starts with empty text, and the key is set afterwards.
Label& ScreenStyle::AddText(Transform& parent, std::string name, Vector2 position, Vector2 size,
                            float fontSize, Color color, std::string key) {
  Label& label = UIBuilder::AddLabel(parent, std::move(name), position, size, "", fontSize, color);
  label.key = std::move(key);
  label.align = TextAlign::Left;
  label.wrap = false;
  label.shrinkToFit = true;
  return label;
}

Button& ScreenStyle::AddButton(Transform& parent, std::string name, Vector2 position, Vector2 size,
                               const std::string& key, Color color) {
  Button& button = UIBuilder::AddKeyButton(parent, std::move(name), position, size, key, color);
  CaptionOf(button).fontSize = 44;
  return button;
}

// The button must have a Label on it or below it, as the result is dereferenced without a check.
Label& ScreenStyle::CaptionOf(Button& button) {
  return *button.gameObject().GetComponentInChildren<Label>();
}

// Replaces only the first {0}: "Best: {0}" with "1200" gives "Best: 1200". A pattern without the
// mark comes back unchanged and the value is dropped.
std::string ScreenStyle::FillIn(std::string pattern, const std::string& value) {
  const size_t at = pattern.find("{0}");
  return at == std::string::npos ? pattern : pattern.replace(at, 3, value);
}

Label& ScreenStyle::AddTitle(Transform& card, std::string key, Vector2 position, float width) {
  Label& title =
      UIBuilder::AddKeyLabel(card, "Title", position, {width, 120}, std::move(key), 60, kInk);
  title.wrap = false;
  title.shrinkToFit = true;
  return title;
}

// The button itself has an empty caption; the cross is a separate icon label inside it.
Button& ScreenStyle::AddCloseButton(Transform& card, Vector2 position) {
  Button& button = UIBuilder::AddButton(card, "Close", position, {kTouch, kTouch}, "", kCard);
  AddIcon(button.transform(), "Icon", {0, 0}, 64, CROSS, kMuted);
  return button;
}

// The size goes to the UIRect, while the Image gets only its sprite and colour.
void ScreenStyle::MakePanel(GameObject& root, Vector2 size) {
  root.AddComponent<UIRect>(size);
  root.AddComponent<Image>(Sprite::Rounded(48), kCard);
}

}  // namespace keystride
