#pragma once

#include <any>
#include <cstdint>

#include "platform/core/handle.h"
#include "platform/ui/scene_controller.h"
#include "screens/countdown_view.h"

namespace keystride {

class GameObject;
class Label;
class MainGameSceneController;
class RecordView;

// The offer after a failed run: continue for diamonds before an 8 second countdown runs out,
// or finish for the result screen. It tells how far the best score or the next star or crown
// is, and keeps the board from being touched while it shows.
class ContinuePopUpController : public SceneController {
 public:
  static constexpr const char* StrPriceFormat = "x{0}";
  static constexpr float COUNTDOWN_SECONDS = 8;

  static SceneController& Build(GameObject& root);

  void OnDataSet(const std::any& data) override;
  void OnKeyBack() override { FinishGame(); }
  // Buys the continue when the diamonds suffice; otherwise the countdown stops, a message box
  // tells how many diamonds are missing and the offer stays open.
  void ContinueGame();
  void FinishGame();
  void StartCountDown();

  Handle<CountdownView> _countdown;
  RecordView* _starView = nullptr;
  RecordView* _crownView = nullptr;
  Label* _txtSupportiveMessage = nullptr;
  Label* _txtEncourageMessage = nullptr;
  Label* _txtPriceToContinue = nullptr;
  int32_t _priceToContinue = 0;
  Handle<MainGameSceneController> maingame;

 protected:
  void OnSceneEnable() override;
  void OnDisable() override;

 private:
  void BuildCountdown(GameObject& root);
  void SetBoardTouchable(bool touchable);
  void ShowMessages();
  void TellTooFewDiamonds(int32_t missing);

  bool answered_ = false;  // continue bought or finished: the popup is on its way out
};

}  // namespace keystride
