/*
 * Finds pressable buttons from what would be drawn: Find builds a draw list, walks its canvases
 * and items in order, climbs from each graphic to its button and picks a point in the visible
 * part. The UI event system has the last word: a button is kept only if a press at that point
 * reaches it. Matching filters the result by text or name. Nothing is cached, so the entries
 * describe the moment of the call.
 */
#include "screen_buttons.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/draw_list.h"
#include "platform/render/label.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event_system.h"

namespace keystride {
namespace {

constexpr float kShownAlpha = 0.01f;

// The button a press on the graphic reaches, as the UI event system finds it.
Button* ButtonOf(const Graphic& graphic) {
  // The nearest enabled handler decides, even if it is not a button: when another handler sits
  // between the graphic and a button, the result is null, because that handler takes the press.
  for (const Transform* t = &graphic.transform(); t; t = t->parent()) {
    for (const auto& component : t->gameObject().components()) {
      auto* handler = dynamic_cast<PointerHandler*>(component.get());
      if (handler && handler->enabled()) return dynamic_cast<Button*>(handler);
    }
  }
  return nullptr;
}

// Counts the object itself too and skips inactive branches, so a hidden second button does not
// stop NamesOf from adding the parent's name.
int ButtonsUnder(const GameObject& object) {
  if (!object.activeInHierarchy()) return 0;
  int count = object.GetComponent<Button>() ? 1 : 0;
  for (const Transform* child : object.transform().children()) {
    count += ButtonsUnder(child->gameObject());
  }
  return count;
}

// The shown texts of the labels under the object, leaving out those of buttons inside it.
void CollectTexts(const GameObject& object, bool top, std::vector<std::string>& texts) {
  // `top` exempts the button the walk starts from; without it the walk would stop there and find
  // no texts.
  if (!object.activeInHierarchy() || (!top && object.GetComponent<Button>())) return;
  for (const auto& component : object.components()) {
    auto* label = dynamic_cast<const Label*>(component.get());
    if (!label || !label->enabled()) continue;
    std::string text = label->DisplayText();
    if (!text.empty()) texts.push_back(std::move(text));
  }
  for (const Transform* child : object.transform().children()) {
    CollectTexts(child->gameObject(), false, texts);
  }
}

std::vector<std::string> NamesOf(const Button& button) {
  const GameObject& object = button.gameObject();
  std::vector<std::string> names{object.name()};
  const Transform* parent = object.transform().parent();
  // A scene's root names the scene, not an item.
  if (parent && parent->parent() && ButtonsUnder(parent->gameObject()) == 1) {
    // A button "Play" alone under "Song12" gets both names; with a second active button there it
    // gets only "Play", as the parent's name would be ambiguous.
    names.push_back(parent->gameObject().name());
  }
  return names;
}

// The middle of what shows of the button, in output pixels.
std::optional<Vector2> ShownMiddle(const CanvasLayer& layer, const DrawItem& item,
                                   const Button& button, const Rect& viewport) {
  const UIRect* own = button.gameObject().GetComponent<UIRect>();
  const UIRect& rect = own ? *own : item.graphic->rect();
  // The middle is taken after clipping: a rect from x 0 to 200 with a clip ending at 100 gives 50,
  // not 100 on the clip's edge.
  Rect shown = layer.state.ToPixels(rect.WorldRect()).Intersect(viewport);
  if (item.clip) shown = shown.Intersect(*item.clip);
  if (shown.width < 1 || shown.height < 1) return std::nullopt;
  return shown.center();
}

}  // namespace

bool ScreenButtons::Entry::AnswersTo(const std::string& text) const {
  return std::find(texts.begin(), texts.end(), text) != texts.end() ||
         std::find(names.begin(), names.end(), text) != names.end();
}

std::vector<ScreenButtons::Entry> ScreenButtons::Find(Engine& engine) {
  Renderer& renderer = engine.Service<Renderer>();
  UIEventSystem& events = engine.Service<UIEventSystem>();
  DrawList list;
  list.Build(engine, renderer);
  std::vector<Entry> found;
  std::unordered_set<const Button*> seen;
  for (const CanvasLayer* layer : list.CanvasesInOrder()) {
    for (const DrawItem& item : layer->items) {
      if (!item.graphic->raycastTarget || !item.interactable || !item.blocksRaycasts ||
          item.alpha < kShownAlpha) {
        continue;
      }
      Button* button = ButtonOf(*item.graphic);
      if (!button || seen.contains(button) || !button->interactable ||
          !button->isActiveAndEnabled()) {
        continue;
      }
      auto middle = ShownMiddle(*layer, item, *button, renderer.viewport());
      if (!middle) continue;
      const Vector2 point = renderer.OutputToScreen(*middle);
      if (events.HandlerAt(point) != button) continue;  // under a popup's shield or another widget
      // Marked only after the check has passed, so a button missed at the point of one graphic can
      // still be listed through a later graphic with another clip.
      seen.insert(button);
      Entry& entry = found.emplace_back();
      entry.button = button;
      entry.point = point;
      CollectTexts(button->gameObject(), true, entry.texts);
      entry.names = NamesOf(*button);
    }
  }
  return found;
}

std::vector<ScreenButtons::Entry> ScreenButtons::Matching(Engine& engine, const std::string& text) {
  std::vector<Entry> all = Find(engine);
  std::erase_if(all, [&](const Entry& entry) { return !entry.AnswersTo(text); });
  return all;
}

}  // namespace keystride
