/*
 * Builds a native ad card, fills it once an ad is available and then shows or hides it with the
 * home screen. Build assembles the parts and leaves the container hidden. Update first waits out
 * the delay and polls for an ad, calls LoadAds once, and from then on only adjusts visibility. The
 * ad is held by shared pointer, both in the view and in the click handlers.
 */
#include "screens/impl_native_ads_item.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"
#include "services/admob_manager.h"

namespace keystride {
namespace {

using S = ScreenStyle;

constexpr Vector2 kCard{1040, 176};

}  // namespace

GameObject& ImplNativeAdsItem::Build(Transform& root) {
  GameObject& object = UIBuilder::Node(root, "NativeAds", {0, 0}, kCard);
  // The view's parts are made before the component, which hides them as it wakes.
  GameObject& container = UIBuilder::Node(object.transform(), "Container", {0, 0}, kCard);
  // A rim sets the card off from the rows it lies over.
  UIBuilder::AddImage(container.transform(), "Rim", {0, 0}, kCard + Vector2{8, 8},
                      Sprite::Rounded(S::kCardRadius + 4), S::kLine);
  Transform& card = UIBuilder::AddImage(container.transform(), "Card", {0, 0}, kCard,
                                        Sprite::Rounded(S::kCardRadius), S::kCard)
                        .transform();
  Image& icon =
      UIBuilder::AddImage(card, "Icon", {-432, 0}, {128, 128}, Sprite::Rounded(24), S::kInk);
  UIBuilder::AddImage(icon.transform(), "Tile", {-26, 20}, {50, 72}, Sprite::Rounded(8),
                      Color::White());
  UIBuilder::AddImage(icon.transform(), "Tile", {26, -20}, {50, 72}, Sprite::Rounded(8),
                      S::kAccent);
  Button& adChoice = UIBuilder::AddButton(card, "AdChoice", {-270, 40}, {140, 48}, "", S::kStar);
  Label& tag = S::CaptionOf(adChoice);
  tag.key = "ad_tag";
  tag.fontSize = 24;
  tag.color = S::kInk;
  Label& headline = S::AddText(card, "Headline", {40, 40}, {420, 64}, 42, S::kInk);
  Label& body = S::AddText(card, "Body", {-45, -36}, {590, 56}, 34, S::kMuted);
  Button& action = UIBuilder::AddButton(card, "CallToAction", {384, 0}, {240, 128}, "", S::kAccent);
  // The ad's texts can be of any length, so they stay on one line and shrink to fit their boxes.
  for (Label* label : {&headline, &body}) {
    label->wrap = false;
    label->shrinkToFit = true;
  }
  auto& view = object.AddComponent<ImplNativeAdsItem>();
  view._container = &container;
  view._imgIcon = &icon;
  view._imgAdChoice = adChoice.gameObject().GetComponent<Image>();
  view._txtHeadline = &headline;
  view._txtBody = &body;
  view._objButton = &action;
  view._txtAction = &S::CaptionOf(action);
  // Awake ran inside AddComponent, before the parts were known.
  container.SetActive(false);
  return object;
}

void ImplNativeAdsItem::Awake() {
  // The container is still null when Awake runs from Build's AddComponent, hence the check.
  if (_container) _container->SetActive(false);
}

void ImplNativeAdsItem::Start() {
  _loadTime = engine().time().realtimeSinceStartup;
}

void ImplNativeAdsItem::Update() {
  if (!_loaded) {
    // A view started at 12.0 seconds makes its first attempt at 13.0. After that the check for an
    // ad repeats every frame until one is there.
    if (engine().time().realtimeSinceStartup - _loadTime < LOAD_DELAY) return;
    if (!AdmobManager::HasInstance() || !AdmobManager::Instance().NativeAds()) return;
    LoadAds();
    _loaded = true;
    return;
  }
  const bool home =
      SceneManager::HasInstance() && SceneManager::Instance().LastOpenSceneName == HOME_SCENE;
  // Only the container is switched, not the object carrying this component, so hiding the card
  // does not stop the Update that must show it again.
  if (_container->activeSelf() != home) _container->SetActive(home);
}

void ImplNativeAdsItem::LoadAds() {
  AdmobManager& ads = AdmobManager::Instance();
  // Keeps a share of the ad, so it stays valid after the manager is asked for a new one below.
  _nativeAds = ads.NativeAds();
  _txtHeadline->text = _nativeAds->headline;
  _txtBody->text = _nativeAds->body;
  // The action caption is set through key, while headline and body go in as plain text.
  _txtAction->key = _nativeAds->callToAction;
  // A failed registration is only logged; the card still appears, but that button does not pass
  // its presses to the ad.
  if (!Register(*_imgAdChoice->gameObject().GetComponent<Button>())) {
    Log::Warning("Can't register ad choice");
  }
  if (!Register(*_objButton)) Log::Warning("Can't register button");
  _container->SetActive(true);
  // Each ad is shown by one view only.
  ads.LoadNewNativeAds();
}

bool ImplNativeAdsItem::Register(Button& button) const {
  if (!_nativeAds->onClicked) return false;
  // Captures the ad itself rather than the view, so the handler keeps the ad alive for as long as
  // the button holds the subscription.
  button.onClick.Subscribe([ad = _nativeAds] { ad->onClicked(); });
  return true;
}

}  // namespace keystride
