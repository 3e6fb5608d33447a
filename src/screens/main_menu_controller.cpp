/*
 * Builds the menu's two bars and keeps their figures current. Bus messages mostly act as signals:
 * their handlers call the Write methods, which read the player's profile or the session's flags
 * afresh, while the countdown takes its seconds from the message itself. Enabling fills the
 * handler slots and writes the figures a frame later; disabling gives the same slots back to the
 * bus. SetMenuState hides the layer after a delay but shows it at once, and a layer coming back is
 * written anew, since it may have missed changes while hidden.
 */
#include "screens/main_menu_controller.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "core/game_manager.h"
#include "core/high_score_manager.h"
#include "core/profile_helper.h"
#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/image.h"
#include "platform/ui/scene_popup_manager.h"
#include "platform/ui/ui_builder.h"
#include "screens/scene_manager.h"
#include "screens/scene_navigation_button.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;
// The layer is 1080 by 1920 around its centre, so its edges lie at 960 and -960. The top bar, 184
// high, reaches 868 + 92 = 960, and the bottom bar, 192 high, reaches -864 - 96 = -960; a change
// of a bar's height needs a new centre here.
constexpr float kTopY = 868;
constexpr float kBottomY = -864;
constexpr float kChipHeight = 120;
constexpr float kEntryWidth = 330;
constexpr float kDot = 34;
constexpr float kDotRing = 8;

std::string Number(int value) {
  return std::to_string(value);
}

}  // namespace

SceneController& MainMenuController::Build(GameObject& root) {
  auto& menu = root.AddComponent<MainMenuController>();
  menu._layer = &UIBuilder::Node(root.transform(), "Layer", {0, 0}, {1080, 1920});
  menu.BuildTopBar(menu._layer->transform());
  menu.BuildBottomBar(menu._layer->transform());
  return menu;
}

void MainMenuController::BuildTopBar(Transform& root) {
  _topBar = &UIBuilder::Node(root, "TopBar", {0, kTopY}, {1080, 184});
  CanvasAnchor::Pin(*_topBar, CanvasAnchor::Edge::Top);
  Transform& bar = _topBar->transform();
  _txtLives = &AddCounter(bar, "MenuLives", -360, 300, S::HEART, S::kLife);
  _txtCountdown = &S::AddText(_txtLives->transform().parent()->gameObject().transform(),
                              "MenuCountdown", {80, 0}, {150, 60}, 34, S::kMuted);
  _countdown = &_txtCountdown->gameObject();
  _txtDiamonds = &AddCounter(bar, "MenuDiamonds", -80, 220, S::DIAMOND, S::kDiamond);
  _txtStars = &AddCounter(bar, "MenuStars", 160, 220, S::STAR, S::kStar);
  _txtCrowns = &AddCounter(bar, "MenuCrowns", 400, 220, S::CROWN, S::kCrown);
}

Label& MainMenuController::AddCounter(Transform& bar, const char* name, float x, float width,
                                      const char* glyph, Color color) {
  Image& chip = UIBuilder::AddImage(bar, std::string(name) + "Chip", {x, 0}, {width, kChipHeight},
                                    Sprite::Rounded(kChipHeight / 2), S::kCard);
  // Positions count from the chip's centre. A width of 220 gives left = -110, the icon at -50 and
  // the number at 50; its 120 wide box then ends at 110, the chip's right edge.
  const float left = -width / 2;
  S::AddIcon(chip.transform(), "Icon", {left + 60, 2}, 56, glyph, color);
  return S::AddText(chip.transform(), name, {left + 100 + 60, 0}, {120, 80}, 48, S::kInk);
}

void MainMenuController::BuildBottomBar(Transform& root) {
  _bottomBar = &UIBuilder::Node(root, "BottomBar", {0, kBottomY}, {1080, 192});
  CanvasAnchor::Pin(*_bottomBar, CanvasAnchor::Edge::Bottom);
  Transform& bar = _bottomBar->transform();
  UIBuilder::AddImage(bar, "Shelf", {0, 0}, {1080, 192}, Sprite::Solid(), S::kCard);
  UIBuilder::AddImage(bar, "Edge", {0, 96}, {1080, 4}, Sprite::Solid(), S::kLine);
  struct Target {
    const char* name;
    const char* key;
    Scenes scene;
    float x;
    // The member that receives the entry's dot, or null for an entry without one.
    GameObject** news;
  };
  for (const Target& target : {Target{"MenuHome", "menu_home", Scenes::HomeUI, -350, nullptr},
                               Target{"MenuSongs", "menu_songs", Scenes::SongList, 0, &_songsNews},
                               Target{"MenuAchievements", "menu_achievements",
                                      Scenes::AchievementListUI, 350, &_achievementsNews}}) {
    Button& button = S::AddButton(bar, target.name, {target.x, 0}, {kEntryWidth, S::kTouch},
                                  target.key, S::kAccent);
    button.gameObject().AddComponent<SceneNavigationButton>().navigateTo = target.scene;
    if (target.news) *target.news = &AddNewsDot(button.transform(), target.name);
  }
}

// A red dot in the entry's corner, ringed so that it stands off the button.
GameObject& MainMenuController::AddNewsDot(Transform& entry, const std::string& name) {
  // The entry's centre is the origin: 330 / 2 - 34 puts the dot 131 to the right, and its ring, 42
  // wide, ends at 152, inside the button's edge at 165.
  const Vector2 corner{kEntryWidth / 2 - kDot, S::kTouch / 2 - kDot};
  Image& ring =
      UIBuilder::AddImage(entry, name + "News", corner, {kDot + kDotRing, kDot + kDotRing},
                          Sprite::Rounded((kDot + kDotRing) / 2), S::kCard);
  Image& dot = UIBuilder::AddImage(ring.transform(), "Dot", {0, 0}, {kDot, kDot},
                                   Sprite::Rounded(kDot / 2), S::kLife);
  // Neither image takes touches, so a press on the dot still reaches the button beneath.
  ring.raycastTarget = false;
  dot.raycastTarget = false;
  // The dot is the ring's child, so switching the ring, which is the object WriteNews gets,
  // switches both.
  ring.gameObject().SetActive(false);
  return ring.gameObject();
}

void MainMenuController::OnEnabledAfterStart() {
  SceneManager::Instance().RegisterMenu(*this);
  _countdown->SetActive(false);
  // Fills the table that CountdownText reads, 7 as 07 and 42 as 42; before this its entries are
  // empty.
  for (size_t i = 0; i < _int2string.size(); ++i) {
    _int2string[i] = (i < 10 ? "0" : "") + std::to_string(i);
  }
}

void MainMenuController::OnSceneStart() {
  _currentState = MainMenuState::ShowAll;
}

void MainMenuController::Subscribe(MessageBusType type, MessageBus::Handler& slot,
                                   void (MainMenuController::*handler)(const Message&)) {
  // The handler is stored in the slot because Unsubscribe in OnDisable is given that same object.
  slot =
      MessageBus::Handler([this, handler](const Message& message) { (this->*handler)(message); });
  MessageBus::Instance().Subscribe(type, slot);
}

void MainMenuController::OnSceneEnable() {
  Subscribe(MessageBusType::TimeLifeCountDown, handlers_[0],
            &MainMenuController::OnTimeLifeCountDown);
  Subscribe(MessageBusType::LifeChanged, handlers_[1], &MainMenuController::OnLifeChanged);
  Subscribe(MessageBusType::DiamondChanged, handlers_[2], &MainMenuController::OnDiamondChanged);
  Subscribe(MessageBusType::UserPlayRecordChanged, handlers_[3],
            &MainMenuController::OnUserPlayRecordChanged);
  // Announced before a song opens; the bar has nothing to show for it.
  handlers_[4] = MessageBus::Handler([](const Message&) {});
  MessageBus::Instance().Subscribe(MessageBusType::PlaySongAction, handlers_[4]);
  // An unlocked achievement is announced; the song list's news come with the unlocked-songs
  // popup, and a screen clears its own as it opens, so each scene coming to the front rechecks.
  Subscribe(MessageBusType::AchievementDataChanged, handlers_[5],
            &MainMenuController::OnAchievementDataChanged);
  sceneActivated_ = ScenePopupManager::Instance().onSceneActivated.Subscribe(
      [this](const std::string&) { WriteNews(); });
  Scheduler::Main(engine()).Start(WriteNextFrame(true), this);
}

void MainMenuController::OnDisable() {
  // Both singletons are tested before use, so that disabling also works when one no longer exists.
  if (ScenePopupManager::HasInstance()) {
    ScenePopupManager::Instance().onSceneActivated.Unsubscribe(sceneActivated_);
  }
  if (!MessageBus::HasInstance()) return;
  MessageBus& bus = MessageBus::Instance();
  // The order must match the indices used in OnSceneEnable: type i is unsubscribed with
  // handlers_[i], so a new message needs a place in both and a larger array.
  const MessageBusType types[] = {
      MessageBusType::TimeLifeCountDown, MessageBusType::LifeChanged,
      MessageBusType::DiamondChanged,    MessageBusType::UserPlayRecordChanged,
      MessageBusType::PlaySongAction,    MessageBusType::AchievementDataChanged};
  for (size_t i = 0; i < handlers_.size(); ++i) bus.Unsubscribe(types[i], handlers_[i]);
}

Task MainMenuController::WriteNextFrame(bool all) {
  co_await NextFrame();
  if (all) {
    WriteAll();
  } else {
    WriteRecords();
  }
}

void MainMenuController::WriteLives() {
  _txtLives->text = Number(ProfileHelper::Instance().CurrentLife());
}

void MainMenuController::WriteDiamonds() {
  _txtDiamonds->text = Number(ProfileHelper::Instance().CurrentDiamond());
}

void MainMenuController::WriteRecords() {
  ProfileHelper& profile = ProfileHelper::Instance();
  _txtStars->text = Number(profile.TotalStars());
  _txtCrowns->text = Number(profile.TotalCrowns());
}

void MainMenuController::WriteNews() {
  // Without a manager or a session both flags count as unset, and the dots are hidden.
  const SessionDataModel* session =
      GameManager::HasInstance() ? GameManager::Instance().SessionData().get() : nullptr;
  _songsNews->SetActive(session && session->needAttentionSongList);
  _achievementsNews->SetActive(session && session->needAttentionAchievement);
}

void MainMenuController::WriteAll() {
  WriteRecords();
  WriteLives();
  WriteDiamonds();
  WriteNews();
}

void MainMenuController::OnAchievementDataChanged(const Message& /*message*/) {
  WriteNews();
}

void MainMenuController::OnLifeChanged(const Message& /*message*/) {
  WriteLives();
}

void MainMenuController::OnDiamondChanged(const Message& /*message*/) {
  WriteDiamonds();
}

void MainMenuController::OnUserPlayRecordChanged(const Message& /*message*/) {
  // A hidden layer is skipped, as ShowLayer writes the figures when it returns. The task waits a
  // frame before it reads the totals.
  if (isVisible()) Scheduler::Main(engine()).Start(WriteNextFrame(false), this);
}

void MainMenuController::OnTimeLifeCountDown(const Message& message) {
  const int* seconds = std::any_cast<int>(&message.data);
  if (!seconds) return;
  if (*seconds < 1) {
    _countdown->SetActive(false);
  } else if (!_countdown->activeSelf()) {
    _countdown->SetActive(true);
  } else {
    _txtCountdown->text = CountdownText(*seconds);
  }
}

std::string MainMenuController::CountdownText(int seconds) const {
  // 3725 seconds give 1 hour, floor(125 / 60) = 2 minutes and 5 seconds, so 1:02:05; 125 give
  // 02:05. The argument must not be negative, because the minutes index the table directly and
  // just the rest is clamped.
  const int hours = seconds / 3600;
  const int minutes = static_cast<int>(std::floor((seconds - hours * 3600) / 60.0));
  const int rest = std::clamp(seconds - hours * 3600 - 60 * minutes, 0, 59);
  std::string text =
      _int2string[static_cast<size_t>(minutes)] + ":" + _int2string[static_cast<size_t>(rest)];
  return hours > 0 ? std::to_string(hours) + ":" + text : text;
}

bool MainMenuController::isVisible() const {
  return _layer->activeSelf();
}

void MainMenuController::SetMenuState(MainMenuState next) {
  // Asking for the current state again does nothing, so a repeated HideAll does not start a second
  // delay.
  if (next == _currentState) return;
  Scheduler& scheduler = Scheduler::Main(engine());
  if (next == MainMenuState::HideAll) {
    // The state below turns to HideAll at once, while a visible layer stays up until the delay is
    // over.
    hide_ = scheduler.Start(HideLater(), this);
  } else {
    // A show within the hide's delay wins over it.
    scheduler.Stop(hide_);
    ShowLayer();
    // The states are bit sets: the result screen's own buttons take the bottom bar's place.
    const int bars = static_cast<int>(next);
    _topBar->SetActive((bars & static_cast<int>(MainMenuState::ShowTopBar)) != 0);
    _bottomBar->SetActive((bars & static_cast<int>(MainMenuState::ShowBottomBar)) != 0);
  }
  _currentState = next;
}

Task MainMenuController::HideLater() {
  co_await Seconds(HIDE_DELAY);
  // Just the layer is switched off, not the object carrying this component, so its subscriptions
  // stay in place.
  _layer->SetActive(false);
}

void MainMenuController::ShowLayer() {
  // A layer still up, as when a hide was cancelled in time, has kept its figures and needs no new
  // writing.
  if (_layer->activeSelf()) return;
  _layer->SetActive(true);
  WriteAll();
}

}  // namespace keystride
