/*
 * Runs a one-line text editor whose caret is a byte offset into UTF-8 text. A click takes the
 * focus and starts text input; from then on Update inserts typed text, applies editing keys,
 * raises onValueChanged and calls Refresh, which writes the label and passes on to LayOut for
 * scroll, caret and underline. Losing focus goes through OnFocusLost, which commits any
 * composition and raises onEndEdit. caret_ must stay on a character boundary no greater than
 * text_.size(), because insert, erase and substr all use it.
 */
#include "platform/ui/input_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/canvas.h"
#include "platform/render/label.h"
#include "platform/render/rect_mask.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_event_system.h"

namespace keystride {
namespace {

constexpr float kPadding = 24;    // between the field's edge and its text, on each side
constexpr float kCaretWidth = 4;  // in the field's units
constexpr float kUnderlineHeight = 3;
constexpr double kBlinkPeriod = 1.0;  // seconds; the caret shows for the first half

// UTF-8 continuation bytes have the form 10xxxxxx: in C3 A9 (é), C3 & C0 is C0, a start, and A9 &
// C0 is 80, a continuation.
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t CountCharacters(std::string_view text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

size_t NextBoundary(std::string_view text, size_t at) {
  if (at >= text.size()) return text.size();
  // Steps at least one byte, so a loop walking the text with this function reaches the end.
  do {
    ++at;
  } while (at < text.size() && IsContinuation(text[at]));
  return at;
}

size_t PreviousBoundary(std::string_view text, size_t at) {
  if (at == 0) return 0;
  do {
    --at;
  } while (at > 0 && IsContinuation(text[at]));
  return at;
}

// The byte offset of the start of character `count`, or the end.
size_t OffsetOfCharacter(std::string_view text, int count) {
  size_t at = 0;
  for (int i = 0; i < count && at < text.size(); ++i) at = NextBoundary(text, at);
  return at;
}

}  // namespace

void InputField::SetText(std::string text) {
  // The caret goes to the end even when the text is unchanged and no event follows.
  caret_ = text.size();
  if (text == text_) return;
  text_ = std::move(text);
  Refresh();
  onValueChanged.Raise(text_);
}

bool InputField::isFocused() const {
  auto* events = engine().FindService<UIEventSystem>();
  return events && events->focus() == this;
}

Label& InputField::textLabel() {
  EnsureParts();
  return *textLabel_;
}

Label& InputField::placeholder() {
  EnsureParts();
  return *placeholder_;
}

void InputField::EnsureParts() {
  // The viewport comes first because MakeLabel and MakeBar parent their objects to it.
  if (!viewport_) {
    // The text scrolls inside this clipped area, inset from the field's edges.
    GameObject& viewport = engine().CreateGameObject("Viewport", &transform());
    viewport.AddComponent<UIRect>(TextArea());
    viewport.AddComponent<RectMask>();
    viewport_ = &viewport;
  }
  if (!placeholder_) placeholder_ = &MakeLabel("Placeholder");
  if (!textLabel_) textLabel_ = &MakeLabel("Text");
  if (!underline_) underline_ = &MakeBar("Underline");
  if (!caretBar_) caretBar_ = &MakeBar("Caret");
}

Vector2 InputField::TextArea() const {
  const UIRect* own = gameObject().GetComponent<UIRect>();
  const Vector2 size = own ? own->size : Vector2{400, 80};
  // A 400 wide field leaves 400 - 2 * 24 = 352; a field narrower than its padding gets 0.
  return {std::max(0.0f, size.x - 2 * kPadding), size.y};
}

Label& InputField::MakeLabel(const char* name) {
  GameObject& child = engine().CreateGameObject(name, &viewport_->transform());
  const Vector2 area = TextArea();
  child.AddComponent<UIRect>(area);
  Label& label = child.AddComponent<Label>();
  label.fontSize = area.y * 0.5f;
  label.align = TextAlign::Left;
  label.wrap = false;
  return label;
}

Image& InputField::MakeBar(const char* name) {
  GameObject& child = engine().CreateGameObject(name, &viewport_->transform());
  child.AddComponent<UIRect>(Vector2{0, 0}, Vector2{0, 0.5f});
  Image& bar = child.AddComponent<Image>();
  bar.raycastTarget = false;
  child.SetActive(false);
  return bar;
}

// Adds typed text at the caret without raising events or refreshing, which is left to the callers.
// The limit counts characters, not bytes, and 0 means none. With limit 5 and "abc", inserting d,
// tab, e, f adds "de": the tab is skipped uncounted and f finds the count at 5.
void InputField::Insert(std::string_view typed) {
  std::string accepted;
  size_t count = CountCharacters(text_);
  for (size_t at = 0; at < typed.size();) {
    const size_t next = NextBoundary(typed, at);
    if (characterLimit > 0 && count >= characterLimit) break;
    // One line: control characters (a pasted line break, a tab) are left out.
    if (static_cast<unsigned char>(typed[at]) >= 0x20) {
      accepted.append(typed.substr(at, next - at));
      ++count;
    }
    at = next;
  }
  text_.insert(caret_, accepted);
  caret_ += accepted.size();
}

bool InputField::ApplyKey(Key key) {
  switch (key) {
    case Key::Left:
      caret_ = PreviousBoundary(text_, caret_);
      break;
    case Key::Right:
      caret_ = NextBoundary(text_, caret_);
      break;
    case Key::Home:
      caret_ = 0;
      break;
    case Key::End:
      caret_ = text_.size();
      break;
    // At the start of the text both offsets are 0 and nothing is erased.
    case Key::Backspace: {
      const size_t start = PreviousBoundary(text_, caret_);
      text_.erase(start, caret_ - start);
      caret_ = start;
      break;
    }
    case Key::Delete:
      text_.erase(caret_, NextBoundary(text_, caret_) - caret_);
      break;
    case Key::Return:
    case Key::Escape:
      // Tells Update to end the edit.
      return false;
    default:
      break;
  }
  return true;
}

Canvas* InputField::RootCanvas() const {
  Canvas* root = nullptr;
  // The walk goes on to the top, so the outermost canvas wins.
  for (Transform* t = &transform(); t; t = t->parent()) {
    if (auto* canvas = t->gameObject().GetComponent<Canvas>()) root = canvas;
  }
  return root;
}

float InputField::PixelsPerUnit() const {
  return Canvas::ScaleFor(engine().Service<Renderer>().screenSize());
}

// Moves the caret to the character boundary nearest the click. The position is divided by the
// label's scale to match TextWidth, and the scroll is already in it because LayOut shifts the
// label. With boundaries at 0, 20 and 44 and x at 30, the distances are 30, 10 and 14, so the
// caret lands after the first character.
void InputField::PlaceCaretAt(Vector2 screen) {
  const Canvas* canvas = RootCanvas();
  Label& label = textLabel();
  const float scale = std::abs(label.transform().lossyScale().x);
  if (!canvas || scale <= 0) return;
  const float x = (canvas->ScreenToCanvas(screen).x - label.rect().WorldRect().x) / scale;
  const float pixelsPerUnit = PixelsPerUnit();
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t at = 0;; at = NextBoundary(text_, at)) {
    const float distance =
        std::abs(label.TextWidth(std::string_view(text_).substr(0, at), pixelsPerUnit) - x);
    if (distance < bestDistance) {
      bestDistance = distance;
      caret_ = at;
    }
    // Checked after measuring, so the end of the text is a candidate too.
    if (at >= text_.size()) break;
  }
}

void InputField::OnPointerClick(const PointerEvent& event) {
  Input& input = engine().Service<Input>();
  if (!isFocused()) {
    engine().Service<UIEventSystem>().SetFocus(this);
    input.StartTextInput();
    textInputRect_ = {};  // sent again to the new text input
  }
  // While an input method composes, the caret is its own.
  if (input.composition().empty()) PlaceCaretAt(event.screenPosition);
  caretPhase_ = 0;
  Refresh();
}

void InputField::OnFocusLost() {
  Input& input = engine().Service<Input>();
  const std::string before = text_;
  // Ending the edit keeps what the input method was composing, as shown.
  Insert(input.composition());
  input.StopTextInput();
  scroll_ = 0;
  Refresh();
  if (text_ != before) onValueChanged.Raise(text_);
  // Raised even when the text is unchanged.
  onEndEdit.Raise(text_);
}

void InputField::OnEnable() {
  Refresh();
}

void InputField::OnDisable() {
  if (isFocused()) engine().Service<UIEventSystem>().SetFocus(nullptr);
}

void InputField::Update() {
  if (!isFocused()) return;
  Input& input = engine().Service<Input>();
  const std::string before = text_;
  const size_t caretBefore = caret_;
  Insert(input.text());
  bool ending = false;
  // While an input method composes, the editing keys are its own.
  if (input.composition().empty()) {
    for (Key key : input.keyPresses()) {
      if (!ApplyKey(key)) {
        ending = true;
        break;
      }
    }
  }
  // An edit or caret move restarts the blink with the caret visible.
  if (text_ != before || caret_ != caretBefore) caretPhase_ = 0;
  if (text_ != before) onValueChanged.Raise(text_);
  // Unscaled time keeps the caret blinking whatever the time scale.
  caretPhase_ += engine().time().unscaledDeltaTime;
  Refresh();
  UpdateTextInputRect(input);
  // Comes last, so the frame's edits are announced and shown before the focus goes.
  if (ending) engine().Service<UIEventSystem>().SetFocus(nullptr);
}

void InputField::UpdateTextInputRect(Input& input) {
  const Canvas* canvas = RootCanvas();
  const UIRect* own = gameObject().GetComponent<UIRect>();
  if (!canvas || !own) return;
  const Rect world = own->WorldRect();
  const Vector2 low = canvas->CanvasToScreen({world.x, world.y});
  const Vector2 high = canvas->CanvasToScreen({world.xMax(), world.yMax()});
  const Rect screen{low.x, low.y, high.x - low.x, high.y - low.y};
  // Sends the rect on only when it has changed.
  if (screen == textInputRect_) return;
  textInputRect_ = screen;
  input.SetTextInputRect(screen);
}

void InputField::Refresh() {
  EnsureParts();
  const bool focused = isFocused();
  std::string composition;
  int compositionCursor = 0;
  if (focused) {
    const Input& input = engine().Service<Input>();
    composition = input.composition();
    compositionCursor = input.compositionCursor();
  }
  // The composition is shown at the caret but is not yet part of text_: "abcd" with caret 2 and
  // composition "X" shows "abXcd".
  textLabel_->text = text_.substr(0, caret_) + composition + text_.substr(caret_);
  placeholder_->gameObject().SetActive(text_.empty() && composition.empty() && !focused);
  LayOut(composition, compositionCursor);
}

void InputField::LayOut(const std::string& composition, int compositionCursor) {
  const Vector2 area = TextArea();
  UIRect::Of(*viewport_).size = area;
  Label& label = *textLabel_;
  label.rect().size = area;
  placeholder_->rect().size = area;

  const float pixelsPerUnit = PixelsPerUnit();
  const std::string& shown = label.text;
  auto widthTo = [&](size_t bytes) {
    return label.TextWidth(std::string_view(shown).substr(0, bytes), pixelsPerUnit);
  };
  const float compositionStart = widthTo(caret_);
  const float compositionEnd = widthTo(caret_ + composition.size());
  // compositionCursor counts characters and is turned into bytes here: past two 3-byte characters
  // it adds 6.
  const float caretX = widthTo(caret_ + OffsetOfCharacter(composition, compositionCursor));
  if (isFocused()) ScrollToShow(caretX, widthTo(shown.size()), area.x);
  label.transform().localPosition.x = -scroll_;

  // The viewport's origin is its centre, so unscrolled text in a 352 wide area starts at -176.
  const float left = -area.x / 2 - scroll_;
  const bool blinkOn = std::fmod(caretPhase_, kBlinkPeriod) < kBlinkPeriod / 2;
  PlaceBar(*caretBar_, isFocused() && blinkOn, {left + caretX - kCaretWidth / 2, 0},
           {kCaretWidth, label.fontSize * 1.15f});
  PlaceBar(*underline_, !composition.empty(), {left + compositionStart, -label.fontSize * 0.5f},
           {compositionEnd - compositionStart, kUnderlineHeight});
}

// Scrolls just far enough to keep the caret inside the area with kCaretWidth to spare. For an area
// of 352 and text 500 wide, a caret at 400 moves scroll 0 to 400 + 4 - 352 = 52; a caret then
// moved to 30 brings it back to 26.
void InputField::ScrollToShow(float caretX, float textWidth, float areaWidth) {
  // No empty room after the text's end while some of it is hidden before its start.
  scroll_ = std::min(scroll_, std::max(0.0f, textWidth + kCaretWidth - areaWidth));
  scroll_ = std::max(caretX + kCaretWidth - areaWidth, std::min(scroll_, caretX - kCaretWidth));
  scroll_ = std::max(0.0f, scroll_);
}

void InputField::PlaceBar(Image& bar, bool shown, Vector2 leftMiddle, Vector2 size) {
  bar.gameObject().SetActive(shown);
  bar.color = textLabel_->color;
  bar.rect().size = size;
  bar.transform().localPosition = {leftMiddle.x, leftMiddle.y, 0};
}

}  // namespace keystride
