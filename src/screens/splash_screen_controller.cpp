/*
 * Draws the startup screen and shows the startup's progress, messages and retry button until the
 * game opens. Build lays out the controls before it adds the GameInitializer, which gets a pointer
 * back to the screen. EnterGame then hands over to a practice run, a song or the home screen. A
 * language toggle acts at once: it sets up the font and passes the name to Localization, or to the
 * settings when Localization does not accept it.
 */
#include "screens/splash_screen_controller.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/io/settings.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/image.h"
#include "platform/ui/row_layout.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_builder.h"
#include "screens/game_initializer.h"
#include "screens/game_language.h"
#include "screens/play_song.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;
constexpr float kBarWidth = 760;
constexpr float kBarHeight = 28;
constexpr float kToggleWidth = 200;  // five side by side in the row

// Four tiles of the board, the last one pressed, above the name.
void AddTileMark(Transform& root) {
  // Steps of 110 put the tiles at x -165, -55, 55 and 165, centred on 0, with gaps of 14 between
  // their widths of 96. The second and fourth sit 70 higher.
  for (int i = 0; i < 4; ++i) {
    const float x = -165 + 110.0f * static_cast<float>(i);
    const float y = 420 + (i % 2 == 0 ? 0 : 70);
    UIBuilder::AddImage(root, "Tile", {x, y}, {96, 190}, Sprite::Rounded(14),
                        i == 3 ? S::kAccent : S::kInk);
  }
}

}  // namespace

SceneController& SplashScreenController::Build(GameObject& root) {
  auto& splash = root.AddComponent<SplashScreenController>();
  Transform& canvas = root.transform();
  S::AddBackground(canvas);
  AddTileMark(canvas);
  UIBuilder::AddLabel(canvas, "Title", {0, 200}, {1000, 160}, "Keystride", 120, S::kInk);
  UIBuilder::AddImage(canvas, "LoadingTrack", {0, -300}, {kBarWidth, kBarHeight},
                      Sprite::Rounded(kBarHeight / 2), S::kLine);
  splash._loadingBar =
      &UIBuilder::AddImage(canvas, "LoadingBar", {0, -300}, {kBarWidth, kBarHeight},
                           Sprite::Rounded(kBarHeight / 2), S::kAccent);
  splash._loadingBar->fillAmount = 0;
  splash._txtLoading =
      &UIBuilder::AddLabel(canvas, "Message", {0, -420}, {900, 150}, "", 40, S::kInk);
  splash._txtLoading->gameObject().SetActive(false);
  splash._btnRetry =
      &S::AddButton(canvas, "Retry", {0, -580}, {420, S::kTouch}, "splash_retry", S::kAccent);
  splash._btnRetry->gameObject().SetActive(false);
  splash.BuildLanguageToggles(canvas);
  // The startup is added last, because UpdateLoadProgress, ShowMessage and HideMessage use the
  // bar, the label and the button without a null check.
  splash.initializer_ = &root.AddComponent<GameInitializer>();
  splash.initializer_->splashScreen = &splash;
  GameInitializer* initializer = splash.initializer_;
  splash._btnRetry->onClick.Subscribe([initializer] { initializer->RetryLastInitialization(); });
  return splash;
}

void SplashScreenController::BuildLanguageToggles(Transform& root) {
  GameObject& row = UIBuilder::Node(root, "Languages", {0, -800}, {1040, S::kTouch});
  CanvasAnchor::Pin(row, CanvasAnchor::Edge::Bottom);
  // Five toggles of 200 and four gaps of 10 fill the row's 1040 exactly.
  row.AddComponent<RowLayout>().spacing = 10;
  ToggleGroup& group = row.AddComponent<ToggleGroup>();
  // The language in use comes first, then the one saved in the settings, then the first in the
  // table, so that there is a toggle to mark even when nothing was chosen yet.
  std::string current = engine().Service<Localization>().language();
  if (current.empty()) current = engine().Service<Settings>().GetString(Localization::kLanguageKey);
  if (current.empty()) current = kGameLanguages[0].name;
  FontLibrary& fonts = engine().Service<FontLibrary>();
  for (const GameLanguage& language : kGameLanguages) {
    Image& face =
        UIBuilder::AddImage(row.transform(), std::string(TOGGLE_PREFIX) + language.name, {},
                            {kToggleWidth, S::kTouch}, Sprite::Rounded(S::kTouch / 2), S::kCard);
    Image& check =
        UIBuilder::AddImage(face.transform(), "Checkmark", {0, 0}, {kToggleWidth, S::kTouch},
                            Sprite::Rounded(S::kTouch / 2), S::kAccent);
    Label& caption = UIBuilder::AddLabel(face.transform(), "Label", {0, 0},
                                         {kToggleWidth, S::kTouch}, language.caption, 32, S::kInk);
    // Each language is named in its own script, whatever the current font is.
    caption.font = fonts.Load(language.font);
    Toggle& toggle = face.gameObject().AddComponent<Toggle>();
    toggle.SetCheckmark(&check.gameObject());
    toggle.SetIsOn(current == language.name, false);
    toggle.SetGroup(&group);
    Toggle* changed = &toggle;
    Label* text = &caption;
    // The toggle's state was set before the handler below is subscribed, so the caption's first
    // colour has to be set here.
    text->color = toggle.isOn() ? S::kCard : S::kInk;
    toggle.onValueChanged.Subscribe([this, changed, text](bool on) {
      text->color = on ? S::kCard : S::kInk;
      OnLanguageChanged(*changed);
    });
  }
}

void SplashScreenController::UpdateLoadProgress(float progress) {
  // Keeps the bar within 0 to 1: a progress of 1.2 is stored as 1, and loadProgress gives that
  // clamped value back.
  _loadingBar->fillAmount = std::clamp(progress, 0.0f, 1.0f);
}

float SplashScreenController::loadProgress() const {
  return _loadingBar->fillAmount;
}

void SplashScreenController::ShowMessage(const std::string& message) {
  TweenManager& tweens = engine().Service<TweenManager>();
  // A fade still running from HideMessage would pull the new message's alpha back towards 0.
  tweens.Kill(_txtLoading->gameObject());
  _txtLoading->text = message;
  _txtLoading->gameObject().SetActive(true);
  _txtLoading->color = S::kInk.WithAlpha(0);
  tweens.Fade(*_txtLoading, 1, _fadeInDuration);
  _btnRetry->gameObject().SetActive(true);
}

void SplashScreenController::HideMessage() {
  TweenManager& tweens = engine().Service<TweenManager>();
  tweens.Kill(_txtLoading->gameObject());
  // The full colour is set first, so the fade-out starts from the same point even when it cuts a
  // fade-in short. The label stays active afterwards and is merely transparent.
  _txtLoading->color = S::kInk;
  tweens.Fade(*_txtLoading, 0, _fadeOutDuration);
  _btnRetry->gameObject().SetActive(false);
}

void SplashScreenController::EnterGame() {
  SceneManager& scenes = SceneManager::Instance();
  scenes.LoadMenu();
  // The exchange takes the song out of the scene manager, so a later call does not start it again.
  // The practice plan is looked at only when there is a song; without one the home screen opens.
  if (auto level = std::exchange(scenes.songAtStart, nullptr)) {
    if (auto plan = std::exchange(scenes.practiceAtStart, std::nullopt)) {
      PlayPractice(std::move(level), *plan);
      return;
    }
    PlaySong(std::move(level), SongOrigin::Splash);
    return;
  }
  scenes.OpenScene(Scenes::HomeUI, {}, false);
}

void SplashScreenController::OnLanguageChanged(Toggle& toggle) {
  // Choosing a language also switches the former toggle off, and that change must not select its
  // language again.
  if (!toggle.isOn()) return;
  // Cuts off the six characters of the prefix that BuildLanguageToggles put before the language's
  // name, so the naming there and the cut here must stay in step.
  const std::string name =
      toggle.gameObject().name().substr(std::string_view(TOGGLE_PREFIX).size());
  GameManager::Instance().SetupGameFont(name);
  // Before the texts are loaded the choice waits in the settings, where loading looks first.
  if (!engine().Service<Localization>().SetLanguage(name)) {
    engine().Service<Settings>().SetString(Localization::kLanguageKey, name);
  }
}

}  // namespace keystride
