#pragma once

#include <vector>

#include "base/message_bus.h"
#include "platform/ui/scene_controller.h"

namespace keystride {

class ChooseLanguageItemView;
class GameObject;

// The language choice: one entry per shipped language, the current one marked. Whenever a
// language change is announced it switches the game's font and marks the announced language.
class ChooseLanguagePopUp : public SceneController {
 public:
  static constexpr const char* CLICK_PREFIX = "Change language ";

  static SceneController& Build(GameObject& root);

  void OnLanguageChanged(const Message& message);
  void ClosePopUp();
  const std::vector<ChooseLanguageItemView*>& items() const { return items_; }

 protected:
  void OnSceneEnable() override;
  void OnDisable() override;

 private:
  void InitItems(const std::string& current);

  std::vector<ChooseLanguageItemView*> items_;
  MessageBus::Handler languageChanged_;
};

}  // namespace keystride
