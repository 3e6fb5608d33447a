/*
 * Builds a box of empty widgets and fills it when its data arrives. Build wires both buttons to
 * Answer; OnDataSet puts in the message's texts and hides a button without a caption; Answer runs
 * the action for yes, if there is one, and closes the box.
 */
#include "showcase_message_box.h"

#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/row_layout.h"
#include "platform/ui/ui_builder.h"
#include "showcase_style.h"

namespace keystride::showcase {

SceneController& ShowcaseMessageBox::Build(GameObject& root) {
  using S = ShowcaseStyle;
  S::MakePanel(root, {840, 520});
  auto& box = root.AddComponent<ShowcaseMessageBox>();
  box.text_ = &UIBuilder::AddLabel(root.transform(), "Message", {0, 80}, {720, 260}, "", 52);
  GameObject& row = UIBuilder::Node(root.transform(), "Buttons", {0, -160}, {720, 120});
  box.row_ = &row.AddComponent<RowLayout>();
  box.row_->spacing = 40;
  box.yes_ = &UIBuilder::AddButton(row.transform(), "Yes", {}, {300, 110}, "", S::kAccent);
  box.no_ = &UIBuilder::AddButton(row.transform(), "No", {}, {300, 110}, "", S::kRowEven);
  box.yes_->onClick.Subscribe([&box] { box.Answer(true); });
  box.no_->onClick.Subscribe([&box] { box.Answer(false); });
  return box;
}

void ShowcaseMessageBox::OnDataSet(const std::any& data) {
  // Data of another type leaves message_ as it was; the widgets are still refreshed from it.
  if (const auto* message = std::any_cast<ShowcaseMessage>(&data)) message_ = *message;
  text_->text = message_.text;
  for (auto [button, caption] : {std::pair{yes_, &message_.yes}, std::pair{no_, &message_.no}}) {
    button->gameObject().SetActive(!caption->empty());
    // The caption is looked up as the button's first child, so no other child may come ahead of
    // the label.
    button->transform().children().front()->gameObject().GetComponent<Label>()->text = *caption;
  }
  // Laid out again after the buttons are switched on or off, so that one left alone can be
  // centred.
  row_->Rebuild();
}

void ShowcaseMessageBox::Answer(bool yes) {
  // The callback runs before the box closes, as a confirmation's action would.
  if (yes && message_.onYes) message_.onYes();
  Close();
}

}  // namespace keystride::showcase
