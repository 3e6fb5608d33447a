#pragma once

#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/rect.h"
#include "platform/input/key.h"
#include "platform/ui/pointer_handler.h"

namespace keystride {

class Canvas;
class Image;
class Input;
class Label;

// A one-line text editor. A press focuses it, starts text input and puts the caret between the
// characters nearest the press; typed text goes in at the caret, the arrow keys, Home and End
// move it, Backspace and Delete remove the character before or after it, and Return, Escape or
// a press elsewhere end the edit. An input method's composition shows underlined at the caret
// until it is committed; ending the edit commits it. Text wider than the field scrolls inside
// it so that the caret stays in view. The text and the placeholder (shown while the text is
// empty and the field is not being edited) are labels inside it.
class InputField : public PointerHandler {
 public:
  const std::string& text() const { return text_; }
  // Replaces the text and puts the caret at its end.
  void SetText(std::string text);
  bool isFocused() const;
  Label& textLabel();
  Label& placeholder();
  // The caret as a byte offset into `text()`, always at the start of a character or the end.
  size_t caretPosition() const { return caret_; }
  // How far the text is scrolled to the left inside the field, in the field's units.
  float scrollOffset() const { return scroll_; }

  void OnPointerClick(const PointerEvent& event) override;
  void OnFocusLost() override;

  size_t characterLimit = 0;  // in characters; 0: none
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

 protected:
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The field's rect less its padding: where the text shows.
  Vector2 TextArea() const;
  void EnsureParts();
  Label& MakeLabel(const char* name);
  Image& MakeBar(const char* name);
  // Inserts at the caret as much of `typed` as the character limit allows.
  void Insert(std::string_view typed);
  // Applies one key; false when the key ends the edit.
  bool ApplyKey(Key key);
  void PlaceCaretAt(Vector2 screen);
  Canvas* RootCanvas() const;
  float PixelsPerUnit() const;
  void UpdateTextInputRect(Input& input);
  void Refresh();
  void LayOut(const std::string& composition, int compositionCursor);
  // Scrolls as little as keeps the caret, `caretX` from the text's start, inside the area.
  void ScrollToShow(float caretX, float textWidth, float areaWidth);
  // Shows or hides a caret or underline at its left-middle point.
  void PlaceBar(Image& bar, bool shown, Vector2 leftMiddle, Vector2 size);

  std::string text_;
  size_t caret_ = 0;
  float scroll_ = 0;
  double caretPhase_ = 0;
  Rect textInputRect_;
  Handle<GameObject> viewport_;
  Handle<Label> textLabel_;
  Handle<Label> placeholder_;
  Handle<Image> caretBar_;
  Handle<Image> underline_;
};

}  // namespace keystride
