/*
 * Builds the box's widgets and refills them from the data handed to it: Build wires the buttons,
 * OnDataSet stores a copy of the model and Refresh writes it out. The click handlers read the
 * stored model when they run, so they use the callbacks of the latest data.
 */
#include "screens/message_box_controller.h"

#include <utility>

#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/row_layout.h"
#include "platform/ui/ui_builder.h"
#include "screens/screen_style.h"

namespace keystride {

SceneController& MessageBoxController::Build(GameObject& root) {
  using S = ScreenStyle;
  S::MakePanel(root, {900, 640});
  auto& box = root.AddComponent<MessageBoxController>();
  box._txtMessage =
      &UIBuilder::AddLabel(root.transform(), "Message", {0, 90}, {780, 300}, "", 50, S::kInk);
  GameObject& row = UIBuilder::Node(root.transform(), "Buttons", {0, -180}, {800, S::kTouch});
  box._buttonRow = &row.AddComponent<RowLayout>();
  box._buttonRow->spacing = 40;
  box._btnYes = &UIBuilder::AddButton(row.transform(), "Yes", {}, {360, S::kTouch}, "", S::kAccent);
  box._btnNo = &UIBuilder::AddButton(row.transform(), "No", {}, {360, S::kTouch}, "", S::kMuted);
  box._btnYes->onClick.Subscribe([&box] { box.OnYesButtonClicked(); });
  box._btnNo->onClick.Subscribe([&box] { box.OnNoButtonClicked(); });
  return box;
}

void MessageBoxController::OnDataSet(const std::any& data) {
  // The pointer form of any_cast gives null for empty data or another type; the box then keeps its
  // previous model.
  if (const auto* model = std::any_cast<MessageBoxDataModel>(&data)) model_ = *model;
  Refresh();
}

void MessageBoxController::Refresh() {
  if (!model_.message.empty()) _txtMessage->text = model_.message;
  for (auto [button, label] :
       {std::pair{_btnYes, &model_.messageYes}, std::pair{_btnNo, &model_.messageNo}}) {
    button->gameObject().SetActive(!label->empty());
    ScreenStyle::CaptionOf(*button).text = *label;
  }
  // Comes after the loop, so that the row is laid out from the buttons' new visibility.
  _buttonRow->Rebuild();
}

void MessageBoxController::OnYesButtonClicked() {
  // Calling an empty std::function throws, hence the test; without a callback the button only
  // closes the box.
  if (model_.OnYesButtonClicked) model_.OnYesButtonClicked();
  Close();
}

void MessageBoxController::OnNoButtonClicked() {
  if (model_.OnNoButtonClicked) model_.OnNoButtonClicked();
  Close();
}

}  // namespace keystride
