#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "services/native_ad.h"

namespace keystride {

class Button;
class GameObject;
class Image;
class Label;
class Transform;

// A screen's native ad view: a card that takes the ads glue's native ad a second after it starts,
// each ad going to one view only, and shows only while the home screen is in front.
class ImplNativeAdsItem : public Component {
 public:
  static constexpr double LOAD_DELAY = 1.0;
  static constexpr const char* HOME_SCENE = "HomeUI";

  // The card, for the ads glue's native ad prefab.
  static GameObject& Build(Transform& root);

  void LoadAds();
  bool loaded() const { return _loaded; }
  bool isShowing() const { return _container && _container->activeInHierarchy(); }

  Image* _imgAdChoice = nullptr;
  Image* _imgIcon = nullptr;
  Label* _txtHeadline = nullptr;
  Label* _txtBody = nullptr;
  Label* _txtAction = nullptr;
  Button* _objButton = nullptr;
  GameObject* _container = nullptr;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // Sends the object's presses to the ad; false when the ad takes no clicks.
  bool Register(Button& button) const;

  bool _loaded = false;
  std::shared_ptr<NativeAd> _nativeAds;
  double _loadTime = 0;
};

}  // namespace keystride
