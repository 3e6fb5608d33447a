/*
 * Shows a house ad whose text and links arrive through OnDataSet. Build lays out the popup with an
 * empty message and a hidden picture; OnDataSet then fills the message and starts a download if
 * there is a picture address. The download runs as a coroutine and reveals the picture when it has
 * been decoded, so the popup is usable meanwhile. The buttons log their click before opening the
 * link or closing.
 */
#include "screens/ads_pop_up_controller.h"

#include <functional>
#include <memory>
#include <utility>

#include "core/analytics_helper.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/io/application.h"
#include "platform/net/web_request.h"
#include "platform/render/label.h"
#include "platform/render/texture.h"
#include "platform/time/scheduler.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "screens/screen_style.h"
#include "services/social_manager.h"

namespace keystride {
namespace {

using S = ScreenStyle;

constexpr Vector2 kPanel{940, 1380};
constexpr Vector2 kPicture{820, 640};
// Positions are centres with y pointing up: the picture spans -130 to 510, and the message below
// it, centred at -270 and 200 tall, starts at -170.
constexpr Vector2 kPictureAt{0, 190};

}  // namespace

SceneController& AdsPopUpController::Build(GameObject& root) {
  S::MakePanel(root, kPanel);
  auto& popup = root.AddComponent<AdsPopUpController>();
  Transform& at = root.transform();
  // The picture's frame shows while the picture downloads, and stays when it cannot.
  UIBuilder::AddImage(at, "Frame", kPictureAt, kPicture, Sprite::Rounded(S::kCardRadius),
                      S::kCardLocked);
  popup.image =
      &UIBuilder::AddImage(at, "Picture", kPictureAt, kPicture, Sprite::Solid(), Color::White());
  // Hidden until DownloadImage has a sprite for it, otherwise a plain white rectangle would cover
  // the frame.
  popup.image->gameObject().SetActive(false);
  popup.lbMessage = &UIBuilder::AddLabel(at, "Message", {0, -270}, {840, 200}, "", 48, S::kInk);
  Button& open =
      S::AddButton(at, "OpenAds", {0, -520}, {600, S::kTouch}, "adspopup_btn_open", S::kAccent);
  open.onClick.Subscribe([&popup] { popup.OnAdsClicked(); });
  Button& close = UIBuilder::AddButton(at, "CloseAds", {kPanel.x / 2 - 70, kPanel.y / 2 - 70},
                                       {S::kTouch * 0.8f, S::kTouch * 0.8f}, "", S::kCard);
  S::AddIcon(close.transform(), "Icon", {0, 0}, 72, "\u00d7", S::kInk);
  close.onClick.Subscribe([&popup] { popup.OnCloseClicked(); });
  return popup;
}

void AdsPopUpController::OnDataSet(const std::any& data) {
  // The pointer form of any_cast gives null for data of another type. The fields then keep their
  // values, nothing is downloaded, and the opening is still logged.
  if (const auto* model = std::any_cast<AdsPopUpModel>(&data)) {
    adsModel = *model;
    lbMessage->key = adsModel.message;  // a localisation key, else shown as it stands
    imageUrl = adsModel.imageUrl;
    linkUrl = adsModel.linkUrl;
    if (!imageUrl.empty()) Scheduler::Main(engine()).Start(DownloadImage(imageUrl), this);
  }
  AnalyticsHelper::Instance().LogOpenScene(SCENE_EVENT);
}

// The address is taken by value because the coroutine goes on after OnDataSet has returned, when a
// reference could dangle.
Task AdsPopUpController::DownloadImage(std::string url) {
  auto request = std::make_shared<WebRequest>(std::move(url));
  request->Send();
  // The request is shared by the coroutine and this predicate, so it stays alive throughout the
  // wait.
  std::function<bool()> done = [request] { return request->isDone(); };
  co_await Until(done);
  std::shared_ptr<Texture> picture =
      request->succeeded() ? Texture::Decode(request->data()) : nullptr;
  // Covers both a failed request and data that does not decode as a picture; the second may come
  // without an error text.
  if (!picture) {
    Log::Warning("AdsPopUp: no picture from " + request->url() +
                 (request->error().empty() ? "" : ": " + request->error()));
    co_return;
  }
  image->sprite = Sprite::Picture(std::move(picture));
  image->gameObject().SetActive(true);
}

void AdsPopUpController::OnAdsClicked() {
  AnalyticsHelper::Instance().LogClickItem(CLICK_ADS);
  const std::string address = SocialManager::WebAddressOf(linkUrl);
  if (address.empty()) {
    Log::Warning("AdsPopUp: not opening \"" + linkUrl + "\": only https addresses open");
    return;
  }
  engine().Service<Application>().OpenURL(address);
}

void AdsPopUpController::OnCloseClicked() {
  AnalyticsHelper::Instance().LogClickItem(CLICK_CLOSE);
  Close();
}

}  // namespace keystride
