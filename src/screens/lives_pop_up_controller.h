#pragma once

#include <vector>

#include "base/message.h"
#include "base/message_bus.h"
#include "platform/ui/scene_controller.h"

namespace keystride {

class GameObject;
class Label;
class LivesExchangeItem;

// Lives for diamonds, offered when a song is to start and no life is left: the lives held and
// the packs of the configuration (the built-in ones when it has none). The popup stays open
// after a purchase; too few diamonds say how many are missing.
class LivesPopUpController : public SceneController {
 public:
  static constexpr int kPacks = 4;
  static const std::vector<int> DEFAULT_VALUES;
  static const std::vector<int> DEFAULT_PRICES;

  static SceneController& Build(GameObject& root);

  void OnEnabledAfterStart() override;
  void OnLivesChanged(const Message& message);
  void OnLifeItemClicked(LivesExchangeItem& view);
  void CloseThisPopUp();

  const std::vector<LivesExchangeItem*>& packs() const { return _liveExchangeItems; }

 protected:
  void OnSceneEnable() override;
  void OnDisable() override;

 private:
  void PreparePacks();
  void WriteLives();

  Label* _txtCurrentLive = nullptr;
  std::vector<LivesExchangeItem*> _liveExchangeItems;
  bool prepared_ = false;
  MessageBus::Handler onLivesChanged_;
};

}  // namespace keystride
