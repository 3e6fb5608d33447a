#pragma once

#include <memory>
#include <string>

#include "platform/time/task.h"
#include "platform/ui/scene_controller.h"
#include "screens/ads_pop_up_model.h"

namespace keystride {

class GameObject;
class Image;
class Label;
class WebRequest;

// The fail-safe ad: a house ad from the game configuration, with a picture downloaded when it
// opens (none when the download fails) and a link opened in the browser, https only.
class AdsPopUpController : public SceneController {
 public:
  static constexpr const char* SCENE_EVENT = "Fail-safe ads";
  static constexpr const char* CLICK_ADS = "click-fail-safe-ads";
  static constexpr const char* CLICK_CLOSE = "close-fail-safe-ads";

  static SceneController& Build(GameObject& root);

  void OnDataSet(const std::any& data) override;
  void OnAdsClicked();
  void OnCloseClicked();
  // Back closes the ad as its close button does, and is reported as that close.
  void OnKeyBack() override { OnCloseClicked(); }

  Label* lbMessage = nullptr;
  Image* image = nullptr;
  std::string imageUrl;
  std::string linkUrl;
  AdsPopUpModel adsModel;

 private:
  Task DownloadImage(std::string url);
};

}  // namespace keystride
