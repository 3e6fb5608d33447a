#pragma once

#include "base/message_bus.h"
#include "platform/ui/scene_controller.h"

namespace keystride {

class Button;
class GameObject;
class Label;

// The settings popup: the sound switch, the language (opening the language choice), how MIDI
// keys play tiles with the keyboard connected, rating the game, requesting a song, the privacy
// policy, and the game's name and version. Its back key
// asks whether to quit rather than closing it.
class SettingSceneController : public SceneController {
 public:
  static SceneController& Build(GameObject& root);

  void OnKeyBack() override;
  void ButtonPrivacyPolicyCallback();
  void ButtonRateCallback();
  void ButtonCloseCallback();
  void ButtonSoundCallback();
  void ButtonLanguageCallback();
  void ButtonRequestSongCallback();
  void ButtonKeysCallback();

 protected:
  void OnSceneEnable() override;
  void OnDisable() override;

 private:
  void BuildRows(Transform& card);
  Button& AddRowButton(Transform& card, const char* name, float y, const char* key);
  void ShowSound();
  // The current language's name and the version text in it.
  void ShowLanguage();
  // The key mode, and the keyboard connected (with the columns' bands in that mode).
  void ShowKeys();

  Label* _txtGameName = nullptr;
  Label* _txtVersion = nullptr;
  Button* _btnRate = nullptr;
  Button* _btnPrivacyPolicy = nullptr;
  Button* _btnClose = nullptr;
  Button* _btnSound = nullptr;
  Button* _btnLanguage = nullptr;
  Button* _btnRequestSong = nullptr;
  Button* _btnKeys = nullptr;
  Label* _txtKeyboard = nullptr;
  MessageBus::Handler languageChanged_;
};

}  // namespace keystride
