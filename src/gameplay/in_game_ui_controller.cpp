#include "gameplay/in_game_ui_controller.h"

#include <algorithm>
#include <cctype>

#include "achievements/achievement_helper.h"
#include "core/analytics_helper.h"
#include "gameplay/board_prefabs.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/midi_key_play.h"
#include "gameplay/note_bonus.h"
#include "gameplay/note_multi.h"
#include "gameplay/note_start.h"
#include "gameplay/note_touch_effect.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/box_collider_2d.h"
#include "platform/input/input.h"
#include "platform/input/physics_2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/ui_event_system.h"
#include "song/midi_player.h"

namespace keystride {
namespace {

constexpr double kCameraMove = 0.5;
constexpr double kSoundWait = 0.4;
constexpr double kWrongTouchShow = 0.8;
constexpr double kMissedShow = 0.4;
constexpr double kBlinkWait = 0.5;
constexpr double kBlinkStep = 0.1;
constexpr int kBlinkChanges = 8;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool Has(const std::string& name, std::string_view part) {
  return name.find(part) != std::string::npos;
}

}  // namespace

InGameUIController::InGameUIController() = default;
InGameUIController::~InGameUIController() = default;

void InGameUIController::Awake() {
  // The event system must route presses from the first frame, so that a press on a button over
  // the board is never also a board touch.
  engine().Service<UIEventSystem>();
  BuildScene();
}

void InGameUIController::BuildScene() {
  if (_lineRoot) return;
  Engine& e = engine();
  prefabs_ = std::make_unique<BoardPrefabs>(e);
  Transform& root = transform();
  _lineRoot = &e.CreateGameObject("LineRoot", &root).transform();
  _poolRoot = &e.CreateGameObject("PoolRoot", &root).transform();
  // Idle views rest far left of the board, out of sight and out of reach of touches.
  _poolRoot->localPosition = {-100000, 0, 0};
  _screenTouchPos = &e.CreateGameObject("ScreenTouchPos", _lineRoot).transform();
  _noteCamera = &prefabs_->MakeCamera(root, _bottomRightLocation);
  _startObj = &prefabs_->MakeStart(*_lineRoot);
  _startObj->board = this;

  const Vector2 screen = e.Service<Renderer>().screenSize();
  _screenRatioCurrent = screen.y > 0 ? screen.x / screen.y : ScreenRatioDefault;
  Scale = ScreenRatioDefault / _screenRatioCurrent;
  // The glow stays under the finger on screen while the board scrolls beneath it.
  Transform* glowParent = &_noteCamera->transform();
  _noteTouchEffectManager = std::make_unique<NoteTouchEffectManagement>(
      *_noteCamera, prefabs_->MakeGlow(*glowParent),
      [this, glowParent]() -> NoteTouchEffect& { return prefabs_->MakeGlow(*glowParent); });
}

bool InGameUIController::PlaysItself() const {
  return Gameplay && Gameplay->IsListenThisSong;
}

// ---- Views ----

void InGameUIController::Setup(KeystrideGamePlay& run) {
  Gameplay = &run;
  for (int32_t i = 0; i < MaxCacheDefault; ++i) {
    const std::string number = std::to_string(i);
    AddIdleSimple("simple_" + number);
    AddIdleMulti("multi_" + number);
  }
  startColumn_ = engine().random().Range(0, COLUMNS);
  _startObj->transform().localScale = {1, 1, 1};
  _startObj->transform().localPosition = {TileWidth * static_cast<float>(startColumn_), 0, 0};
}

void InGameUIController::AddIdleSimple(const std::string& name) {
  NoteSimple& view = prefabs_->MakeSimple(*_poolRoot);
  PrepareIdle(view, name, false);
  _poolNoteSimple.push_back(&view);
}

void InGameUIController::AddIdleMulti(const std::string& name) {
  NoteMulti& view = prefabs_->MakeMulti(*_poolRoot);
  PrepareIdle(view, name, true);
  view.touchKeepEffect = _noteTouchEffectManager.get();
  _poolNoteMulti.push_back(&view);
}

void InGameUIController::PrepareIdle(NoteSimple& view, const std::string& name, bool isLong) {
  view.isLongNote = isLong;
  view.poolRoot = _poolRoot;
  view.board = this;
  view.SetupInPool();
  view.gameObject().SetName(name);
}

NoteSimple& InGameUIController::PopSimple(const std::string& name) {
  if (_poolNoteSimple.empty()) AddIdleSimple(name);
  NoteSimple* view = _poolNoteSimple.front();
  _poolNoteSimple.pop_front();
  return *view;
}

NoteMulti& InGameUIController::PopMulti(const std::string& name) {
  if (_poolNoteMulti.empty()) AddIdleMulti(name);
  NoteMulti* view = _poolNoteMulti.front();
  _poolNoteMulti.pop_front();
  return *view;
}

void InGameUIController::PushToPool(NoteSimple& view) {
  view.Reset();
  if (view.isLongNote) {
    _poolNoteMulti.push_back(static_cast<NoteMulti*>(&view));
  } else {
    _poolNoteSimple.push_back(&view);
  }
}

NoteBonus& InGameUIController::CreateBonusTile(BonusType type) {
  NoteBonus& bonus = prefabs_->MakeBonus(*_lineRoot);
  bonus.gameObject().SetName("bonus");
  bonus.isLongNote = false;
  bonus.board = this;
  bonus.poolRoot = _poolRoot;
  bonus.bonusType = type;
  return bonus;
}

void InGameUIController::CreateNewNote(const TileData& tile, Vector3 spawnPosition, int32_t index,
                                       int32_t column, int32_t height, bool withBonus,
                                       BonusType bonusType) {
  NoteSimple* view = nullptr;
  if (tile.type == TileType::LongNote) {
    view = &PopMulti("multi_buffer");
  } else {
    view = &PopSimple("simple_buffer");
  }
  view->Setup(tile, spawnPosition, index, column, height);
  if (midiKeys_) midiKeys_->ShowNoteName(*view);
  std::erase(_listNoteActive, view);
  _listNoteActive.push_back(view);
  if (!withBonus) return;
  NoteBonus& bonus = CreateBonusTile(bonusType);
  bonus.Setup(tile, spawnPosition, index, column - 2 >= 0 ? column - 2 : column + 2, height);
  _listBonusTiles.push_back(&bonus);
}

std::optional<PlacedTile> InGameUIController::GetLastNoteGenerate() {
  if (_listNoteActive.empty()) {
    Log::Warning("Could return last generated note, returning null");
    return std::nullopt;
  }
  const NoteSimple& last = *_listNoteActive.back();
  return PlacedTile{last.data, last.Bottom(), static_cast<float>(last.height)};
}

void InGameUIController::SetStartTileLoading(bool loading) {
  _startObj->SetLoading(loading);
}

Vector3 InGameUIController::GetBottomPosition() const {
  _screenTouchPos->SetPosition(_bottomRightLocation->position());
  return _screenTouchPos->localPosition;
}

Vector3 InGameUIController::GetRootPositionHit(const TouchCover& touch) const {
  _screenTouchPos->SetPosition(_noteCamera->ScreenToWorldPoint(touch.position));
  return _screenTouchPos->localPosition;
}

Vector2 InGameUIController::BoardToScreen(Vector3 board) const {
  const Vector3 screen = _noteCamera->WorldToScreenPoint(_lineRoot->position() + board);
  return {screen.x, screen.y};
}

// The touch areas of the tiles below and above reach into the row (at full speed up to 330 from
// a short tile below, 110 from one above); a key lands clear of both, or in the column of the
// tile just played it would touch that tile instead of the empty cell.
Vector2 InGameUIController::LowestRowPoint(int column) const {
  constexpr float kKeyHeightInRow = 360;
  const float bottom = GetBottomPosition().y;
  float y = bottom + 120;
  if (const NoteSimple* lowest = GetLastNoteCanTouch()) {
    y = std::max(lowest->Bottom() + kKeyHeightInRow, bottom + 20);
  }
  return BoardToScreen({TileWidth * (static_cast<float>(column) + 0.5f), y, 0});
}

// ---- Frame step ----

void InGameUIController::ProcessUpdate(float speed) {
  Transform& camera = _noteCamera->transform();
  const Vector3 before = camera.localPosition;
  camera.localPosition.y += speed * static_cast<float>(engine().time().smoothDeltaTime);
  CacheDeltaMove = camera.localPosition - before;
  const float bottom = GetBottomPosition().y;
  if (!MissPass(bottom)) return;
  RecyclePass(bottom);
}

bool InGameUIController::MissPass(float bottom) {
  const bool automatic = PlaysItself();
  for (size_t i = 0; i < _listNoteActive.size(); ++i) {
    NoteSimple& note = *_listNoteActive[i];
    if (note.isFinish) continue;
    if (note.GetTopHeightForPass(automatic) >= bottom) break;
    if (!automatic) {
      Gameplay->ChangeStatusToGameOver();
      sequence_ = StartTask(RoutineGameOverByMissing(note));
      return false;
    }
    auto finger = _dicTouchCover.find(0);
    note.Press(finger == _dicTouchCover.end() ? nullptr : &finger->second);
    if (note.isLongNote) static_cast<NoteMulti&>(note).OnShowUIWhenPress({0, 0, 0});
  }
  return true;
}

void InGameUIController::RecyclePass(float bottom) {
  recycled_.clear();
  for (NoteSimple* note : _listNoteActive) {
    if (!note->isFinish) continue;
    if (note->GetTopHeightForReset() >= bottom) break;
    recycled_.push_back(note);
  }
  for (NoteSimple* note : recycled_) {
    std::erase(_listNoteActive, note);
    PushToPool(*note);
    Gameplay->GenerateNextTile();
  }
}

void InGameUIController::ResetForNewGame() {
  StopTask(sequence_);
  StopTask(blink_);
  engine().Service<TweenManager>().Kill(_noteCamera->gameObject());
  _noteCamera->transform().localPosition = {0, 0, 0};
  _startObj->ResetForNewGame();
  for (NoteSimple* note : _listNoteActive) {
    note->SetPictureShown(true);
    PushToPool(*note);
  }
  for (NoteBonus* bonus : _listBonusTiles) engine().Destroy(bonus->gameObject());
  GameStarted = false;
  // Fingers still down from the last run let go of their tiles, so their glows go idle again.
  for (auto& [finger, tile] : _dicTouch) tile->OnKeepTouchEnd();
  _listBonusTiles.clear();
  _listNoteActive.clear();
  _dicTouchCover.clear();
  _dicTouch.clear();
  if (midiKeys_) midiKeys_->Reset();
  _noteTouchEffectManager->OnGameReset();
}

// ---- Touches ----

void InGameUIController::OnProcessInputControl() {
  if (!CanTouch) return;
  const auto& touches = engine().Service<Input>().touches();
  const auto* ui = engine().FindService<UIEventSystem>();
  for (const Touch& touch : touches) {
    // A press on a button of the scene is the button's, not the board's.
    if (touch.phase == TouchPhase::Began && ui && ui->Captures(touch.fingerId)) continue;
    auto [it, added] = _dicTouchCover.try_emplace(touch.fingerId);
    TouchCover& cover = it->second;
    if (added) cover.fingerId = touch.fingerId;
    cover.position = {touch.position.x, touch.position.y, 0};
    cover.phase = touch.phase;
    ProcessControlTouch(&cover);
  }
  if (touches.empty()) _dicTouchCover.try_emplace(0, TouchCover{0, TouchPhase::Canceled, {}});
  if (midiKeys_) midiKeys_->Route();
}

void InGameUIController::ProcessControlTouch(TouchCover* touch) {
  if (!touch || !GameStarted) return;
  switch (touch->phase) {
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      OnHoldTouch(*touch);
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      ResetTouch(touch->fingerId);
      break;
    case TouchPhase::Began:
      TouchBegan(*touch);
      break;
  }
}

void InGameUIController::TouchBegan(TouchCover& touch) {
  const Vector3 world = _noteCamera->ScreenToWorldPoint(touch.position);
  const Vector2 point{world.x, world.y};
  auto& physics = engine().Service<Physics2D>();
  if (BoxCollider2D* hit = physics.OverlapPoint(point, Physics2D::LayerMask({TILE_LAYER}))) {
    GameObject& object = hit->gameObject();
    const std::string name = Lower(object.name());
    if (Gameplay->CurrentState != GameState::Playing && Has(name, "start")) {
      if (auto* start = object.GetComponent<NoteStart>()) start->Press(&touch);
    }
    const GameState state = Gameplay->CurrentState;
    if (state != GameState::Playing && state != GameState::Continue &&
        state != GameState::AutoPlay) {
      return;
    }
    if (state == GameState::Continue) Gameplay->StartGame();
    if (auto* note = object.GetComponent<NoteSimple>()) TouchTile(*note, touch, name);
    return;
  }
  if (!physics.OverlapPoint(point, Physics2D::LayerMask({BOARD_LAYER}))) return;
  const GameState state = Gameplay->CurrentState;
  if ((state == GameState::Playing || state == GameState::AutoPlay) && CheckGameOver(touch)) {
    GameOverByPressWrong(touch);
  } else if (state == GameState::Continue) {
    Gameplay->StartGame();
  }
}

void InGameUIController::TouchTile(NoteSimple& tile, TouchCover& touch, const std::string& name) {
  if (Has(name, "simple_")) {
    if (!tile.isLongNote && CanTouchNote(tile)) tile.Press(&touch);
    SpawnTouchEffect(touch.position);
  } else if (Has(name, "multi_")) {
    if (!tile.isLongNote || !CanTouchNote(tile)) return;
    auto& multi = static_cast<NoteMulti&>(tile);
    multi.Press(&touch);
    multi.OnShowUIWhenPress(GetRootPositionHit(touch));
    SpawnTouchEffect(touch.position);
  } else if (Has(name, "bonus")) {
    if (!dynamic_cast<NoteBonus*>(&tile)) return;
    tile.Press(nullptr);
    SpawnTouchEffect(touch.position);
  }
}

int32_t InGameUIController::FirstClickable() const {
  for (size_t i = 0; i < _listNoteActive.size(); ++i) {
    if (_listNoteActive[i]->isClickable) return static_cast<int32_t>(i);
  }
  return -1;
}

NoteSimple* InGameUIController::GetLastNoteCanTouch() const {
  const int32_t k = FirstClickable();
  return k < 0 ? nullptr : _listNoteActive[k];
}

bool InGameUIController::CanTouchNote(const NoteSimple& tile) const {
  const int32_t k = FirstClickable();
  if (k < 0) return false;
  const NoteSimple* first = _listNoteActive[k];
  if (first == &tile) return true;
  if (!first->data || first->data->subType != TileType::Dual) return false;
  const int32_t last = GetCountNoteActive() - 1;
  auto at = [this, last](int32_t i) { return i >= 0 && i <= last ? _listNoteActive[i] : nullptr; };
  if (k == 0) return at(1) == &tile;
  if (k == last) return at(k - 1) == &tile;
  return at(k - 1) == &tile || at(k + 1) == &tile;
}

bool InGameUIController::CheckGameOver(const TouchCover& touch) const {
  const Vector3 p = GetRootPositionHit(touch);
  if (p.y <= _startObj->Bottom() + NoteSimple::SHORT_HEIGHT) return false;
  const size_t rows = std::min<size_t>(_listNoteActive.size(), WRONG_TOUCH_ROWS);
  for (size_t i = 0; i < rows; ++i) {
    const NoteSimple& note = *_listNoteActive[i];
    const float y = note.Bottom();
    if (p.y < y || p.y > y + static_cast<float>(note.height)) continue;
    const float x = note.transform().localPosition.x;
    return p.x < x || p.x > x + TileWidth;
  }
  return false;
}

void InGameUIController::OnHoldTouch(TouchCover& touch) {
  auto it = _dicTouch.find(touch.fingerId);
  if (it == _dicTouch.end()) return;
  NoteMulti& tile = *it->second;
  // Lifting the finger forgets its record, so nothing below reads `touch`.
  if (tile.IsMoveCompleted()) ResetTouch(touch.fingerId);
  tile.OnKeepTouch();
  tile.IncreaseActiveHeight(CacheDeltaMove.y);
}

void InGameUIController::ResetTouch(int32_t fingerId) {
  if (auto it = _dicTouch.find(fingerId); it != _dicTouch.end()) {
    it->second->OnKeepTouchEnd();
    _dicTouch.erase(it);
  }
  _dicTouchCover.erase(fingerId);
}

void InGameUIController::CacheTouchForNote(const TouchCover& touch, NoteMulti& tile) {
  _dicTouch[touch.fingerId] = &tile;
}

void InGameUIController::ClearCacheTouchForNote(const TouchCover& touch, const NoteMulti& tile) {
  auto it = _dicTouch.find(touch.fingerId);
  if (it != _dicTouch.end() && it->second == &tile) _dicTouch.erase(it);
}

void InGameUIController::SpawnTouchEffect(Vector3 screenPosition) {
  prefabs_->MakeRipple(*_lineRoot, _noteCamera->ScreenToWorldPoint(screenPosition));
}

void InGameUIController::PlayAutoGame() {
  AnalyticsHelper::Instance().LogClickItem("Auto Play");
  Gameplay->IsListenThisSong = true;
  _startObj->gameObject().SetActive(false);
  Gameplay->StartGame();
}

// ---- Failure sequences ----

void InGameUIController::GameOverByPressWrong(const TouchCover& touch) {
  AchievementHelper::Instance().LogAchievement("totalMiss");
  Gameplay->ChangeStatusToGameOver();
  sequence_ = StartTask(RoutineGameOverByPressWrong(GetRootPositionHit(touch)));
}

// The sequences wait for points in time counted from their start, so that frame boundaries do
// not add up over their steps.
std::function<bool()> InGameUIController::Reached(double start, double seconds) const {
  const Engine* e = &engine();
  return [e, at = start + seconds] { return e->time().time >= at - 1e-9; };
}

Task InGameUIController::RoutineGameOverByPressWrong(Vector3 boardPosition) {
  const double start = engine().time().time;
  GenerateNoteDie(boardPosition);
  MidiPlayer::Instance().PlayPianoNote(PIANO_NOTE_GAME_OVER, -1);
  co_await Until(Reached(start, kSoundWait));
  if (_listNoteActive.size() >= 2) {
    NoteSimple& tile = *_listNoteActive[std::max(FirstClickable(), 0)];
    MoveCameraTo(_noteCamera->transform().localPosition.y -
                 (GetBottomPosition().y - tile.Bottom()) * Scale);
    tile.ResetClickable();
  }
  co_await Until(Reached(start, kSoundWait + kWrongTouchShow));
  sequence_ = {};
  Gameplay->ProcessGameOverEvent();
}

void InGameUIController::GenerateNoteDie(Vector3 p) {
  const NoteSimple* row = nullptr;
  for (const NoteSimple* note : _listNoteActive) {
    if (p.y >= note->Bottom() && p.y <= note->Bottom() + static_cast<float>(note->height)) {
      row = note;
    }
  }
  if (!row) return;
  GameObject& die = prefabs_->MakeNoteDie(*_lineRoot, row->height);
  const Vector3 at = row->transform().localPosition;
  die.transform().localPosition = {
      TileWidth * static_cast<float>(static_cast<int32_t>(p.x / TileWidth)), at.y, at.z};
  StartTask(DestroyLater(die, RED_TILE_LIFETIME));
}

Task InGameUIController::DestroyLater(GameObject& object, double seconds) {
  co_await Seconds(seconds);
  engine().Destroy(object);
}

Task InGameUIController::RoutineGameOverByMissing(NoteSimple& tile) {
  const double start = engine().time().time;
  MidiPlayer::Instance().PlayPianoNote(PIANO_NOTE_GAME_OVER, -1);
  co_await Until(Reached(start, kSoundWait));
  MoveCameraTo(_noteCamera->transform().localPosition.y - tile.GetDistanceAcceptPass() * Scale);
  co_await Until(Reached(start, kSoundWait + kMissedShow));
  blink_ = StartTask(Blink(tile));
  co_await Until(Reached(start, kSoundWait + kMissedShow + kBlinkWait));
  tile.ResetClickable();
  sequence_ = {};
  Gameplay->ProcessGameOverEvent();
}

Task InGameUIController::Blink(NoteSimple& tile) {
  for (int change = 1; change <= kBlinkChanges; ++change) {
    co_await Seconds(kBlinkStep);
    tile.SetPictureShown(change % 2 == 0);
  }
  blink_ = {};
}

void InGameUIController::MoveCameraTo(float y) {
  Transform& camera = _noteCamera->transform();
  engine()
      .Service<TweenManager>()
      .MoveLocal(camera, {camera.localPosition.x, y, camera.localPosition.z}, kCameraMove)
      .SetEase(Ease::OutQuad);
}

}  // namespace keystride
