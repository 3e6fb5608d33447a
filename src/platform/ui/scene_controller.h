#pragma once

#include <any>
#include <string>

#include "platform/core/component.h"
#include "platform/time/tween.h"

namespace keystride {

class ScenePopupManager;

// The controller on the root of a scene opened by the ScenePopupManager, and the hooks the
// manager calls on it. Start and OnEnable belong to the hooks; subclasses use OnSceneStart and
// OnSceneEnable for their own.
class SceneController : public Component {
 public:
  const std::string& sceneName() const { return sceneName_; }
  bool isPopup() const { return popup_; }
  // Asks the manager to close this scene with its animation.
  void Close(bool immediate = false);

  // Receives the data of the call that opened (or showed again) the scene, before it is shown.
  virtual void OnDataSet(const std::any& /*data*/) {}
  // Runs at the first Start and every time the scene is enabled again after it.
  virtual void OnEnabledAfterStart() {}
  // The device back key while this scene is on top; by default it closes the scene.
  virtual void OnKeyBack() { Close(); }
  // The opening and closing animations; the manager waits for them to complete. By default a
  // popup grows in and fades in, and shrinks and fades out; a screen has none.
  virtual Tween PlayOpenAnimation();
  virtual Tween PlayCloseAnimation();

 protected:
  virtual void OnSceneStart() {}
  virtual void OnSceneEnable() {}
  void Start() final;
  void OnEnable() final;

 private:
  friend class ScenePopupManager;
  std::string sceneName_;
  bool popup_ = false;
  bool started_ = false;
};

}  // namespace keystride
