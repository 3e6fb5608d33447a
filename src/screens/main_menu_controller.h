#pragma once

#include <array>
#include <string>

#include "base/message.h"
#include "base/message_bus.h"
#include "platform/time/scheduler.h"
#include "platform/ui/scene_controller.h"
#include "screens/scenes.h"

namespace keystride {

class GameObject;
class Label;

// The menu layer over the screens: the top bar with lives and the next life's countdown,
// diamonds, stars and crowns, and the bottom bar's way between the home screen, the song list and
// the achievements, whose entries carry a red dot while they have news. Its numbers change only
// through the message bus.
class MainMenuController : public SceneController {
 public:
  static constexpr double HIDE_DELAY = 1.0;

  static SceneController& Build(GameObject& root);

  void SetMenuState(MainMenuState next);
  MainMenuState currentState() const { return _currentState; }
  bool isVisible() const;
  // "MM:SS", or "H:MM:SS" from an hour on.
  std::string CountdownText(int seconds) const;

  void OnEnabledAfterStart() override;

 protected:
  void OnSceneStart() override;
  void OnSceneEnable() override;
  void OnDisable() override;

 private:
  void BuildTopBar(Transform& root);
  void BuildBottomBar(Transform& root);
  GameObject& AddNewsDot(Transform& entry, const std::string& name);
  Label& AddCounter(Transform& bar, const char* name, float x, float width, const char* glyph,
                    Color color);
  void Subscribe(MessageBusType type, MessageBus::Handler& slot,
                 void (MainMenuController::*handler)(const Message&));
  void OnTimeLifeCountDown(const Message& message);
  void OnLifeChanged(const Message& message);
  void OnDiamondChanged(const Message& message);
  void OnUserPlayRecordChanged(const Message& message);
  void OnAchievementDataChanged(const Message& message);
  void WriteLives();
  void WriteDiamonds();
  void WriteRecords();
  // The entries' dots follow the session's news flags.
  void WriteNews();
  void WriteAll();
  void ShowLayer();
  Task WriteNextFrame(bool all);
  Task HideLater();

  GameObject* _layer = nullptr;
  GameObject* _topBar = nullptr;
  GameObject* _bottomBar = nullptr;
  Label* _txtLives = nullptr;
  Label* _txtCountdown = nullptr;
  GameObject* _countdown = nullptr;
  Label* _txtDiamonds = nullptr;
  Label* _txtStars = nullptr;
  Label* _txtCrowns = nullptr;
  GameObject* _songsNews = nullptr;
  GameObject* _achievementsNews = nullptr;
  MainMenuState _currentState = MainMenuState::ShowAll;
  std::array<std::string, 60> _int2string;
  TaskHandle hide_;
  std::array<MessageBus::Handler, 6> handlers_;
  int sceneActivated_ = 0;
};

}  // namespace keystride
