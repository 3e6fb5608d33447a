/*
 * Lays tile views out under a line root, raises a camera over them and turns touches into presses.
 * OnProcessInputControl routes the fingers of a frame, then ProcessUpdate scrolls, looks for
 * misses, recycles passed tiles and places new ones. Both work on _listNoteActive, which is kept
 * in the order of placing, lowest tile first; the router's answers are indexes into it. A press is
 * decided on a Snapshot and carried out in the same call. A failure changes the run's status
 * first, then plays a timed sequence that ends in ProcessGameOverEvent, unless ResetForNewGame
 * stops it.
 */
#include "gameplay/in_game_ui_controller.h"

#include <algorithm>
#include <iterator>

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
// Shorter than kCameraMove, so the blink of a missed tile is started while the camera is still on
// its way back to it.
constexpr double kMissedShow = 0.4;
constexpr double kBlinkWait = 0.5;
constexpr double kBlinkStep = 0.1;
// Must stay even: Blink shows the picture on even changes, so the eighth leaves the tile visible.
constexpr int kBlinkChanges = 8;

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
  // The line root doubles as the mark that the scene is built, so a second call changes nothing.
  if (_lineRoot) return;
  Engine& e = engine();
  prefabs_ = std::make_unique<BoardPrefabs>(e);
  Transform& root = transform();
  _lineRoot = &e.CreateGameObject("LineRoot", &root).transform();
  _poolRoot = &e.CreateGameObject("PoolRoot", &root).transform();
  // Idle views rest far left of the board, out of sight and out of reach of touches.
  _poolRoot->localPosition = {-100000, 0, 0};
  // A marker used for conversions: set its world position and read the local one to get board
  // units, or the other way round for a board point.
  _screenTouchPos = &e.CreateGameObject("ScreenTouchPos", _lineRoot).transform();
  _noteCamera = &prefabs_->MakeCamera(root, _bottomRightLocation);
  _startObj = &prefabs_->MakeStart(*_lineRoot);
  // There is no run yet; Setup joins the start tile again once it knows the run.
  _startObj->Join(*this, nullptr, nullptr);

  // Needs the camera made above, and sets the view height that FillView and Snapshot rely on.
  FitView();
  pool_ = std::make_unique<TileViewPool>(
      [this](const std::string& name) -> NoteSimple& { return MakeIdleSimple(name); },
      [this](const std::string& name) -> NoteMulti& { return MakeIdleMulti(name); });
  // The glow stays under the finger on screen while the board scrolls beneath it.
  Transform* glowParent = &_noteCamera->transform();
  _noteTouchEffectManager = std::make_unique<NoteTouchEffectManagement>(
      *_noteCamera, prefabs_->MakeGlow(*glowParent),
      [this, glowParent]() -> NoteTouchEffect& { return prefabs_->MakeGlow(*glowParent); });
}

void InGameUIController::Update() {
  FitView();
  // Before the start too: a view taller than the tiles placed at a reset is filled at once.
  if (run_) FillView(GetBottomPosition().y);
}

// Ratios are width over height. A 3:4 screen (0.75) gets scale 0.5625 / 0.75 = 0.75 and keeps
// VIEW_HEIGHT; a 1:2 screen (0.5) keeps scale 1 and gets a view of 2 x BOARD_WIDTH. A screen of no
// height counts as 9:16, which avoids a division by zero.
void InGameUIController::FitView() {
  const Vector2 screen = engine().Service<Renderer>().screenSize();
  // Update calls this every frame, so an unchanged size leaves the camera alone.
  if (screen == fittedScreen_) return;
  fittedScreen_ = screen;
  _screenRatioCurrent = screen.y > 0 ? screen.x / screen.y : ScreenRatioDefault;
  const bool taller = _screenRatioCurrent < ScreenRatioDefault;
  scale_ = taller ? 1 : ScreenRatioDefault / _screenRatioCurrent;
  viewHeight_ = taller ? BOARD_WIDTH / _screenRatioCurrent : VIEW_HEIGHT;
  BoardPrefabs::FitCamera(*_noteCamera, viewHeight_);
}

bool InGameUIController::PlaysItself() const {
  return run_ && run_->Listening();
}

// ---- Views ----

void InGameUIController::Setup(KeystrideGamePlay& run) {
  // Set before the pool is filled: PrepareIdle joins each new view to the run_ of that moment.
  run_ = &run;
  _startObj->Join(*this, &run, nullptr);
  pool_->Fill(MaxCacheDefault);
  // Drawn once here and not at a reset, so the start tile keeps its column from run to run.
  // Snapshot passes the same number to the router.
  startColumn_ = engine().random().Range(0, COLUMNS);
  _startObj->transform().localScale = {1, 1, 1};
  _startObj->transform().localPosition = {TileWidth * static_cast<float>(startColumn_), 0, 0};
}

NoteSimple& InGameUIController::MakeIdleSimple(const std::string& name) {
  NoteSimple& view = prefabs_->MakeSimple(*_poolRoot);
  PrepareIdle(view, name);
  return view;
}

NoteMulti& InGameUIController::MakeIdleMulti(const std::string& name) {
  NoteMulti& view = prefabs_->MakeMulti(*_poolRoot);
  PrepareIdle(view, name);
  // The board owns the glow manager and the view only borrows it. BuildScene makes the manager
  // after the pool, so a long view made before that would be given null.
  view.SetTouchGlow(_noteTouchEffectManager.get());
  return view;
}

void InGameUIController::PrepareIdle(NoteSimple& view, const std::string& name) {
  view.Join(*this, run_, _poolRoot);
  view.SetupInPool();
  view.gameObject().SetName(name);
}

NoteSimple& InGameUIController::PopSimple(const std::string& name) {
  return pool_->PopSimple(name);
}

NoteMulti& InGameUIController::PopMulti(const std::string& name) {
  return pool_->PopMulti(name);
}

void InGameUIController::PushToPool(NoteSimple& view) {
  pool_->Push(view);
}

// Bonus tiles do not come from the pool: each is made anew and stays in _listBonusTiles until the
// next reset destroys it, so Snapshot goes on listing one that was taken.
NoteBonus& InGameUIController::CreateBonusTile(BonusType type) {
  NoteBonus& bonus = prefabs_->MakeBonus(*_lineRoot);
  bonus.gameObject().SetName("bonus");
  bonus.Join(*this, run_, _poolRoot);
  bonus.SetBonus(type);
  return bonus;
}

void InGameUIController::CreateNewNote(const TileData& tile, Vector3 spawnPosition, int32_t index,
                                       int32_t column, int32_t height, bool withBonus,
                                       BonusType bonusType) {
  NoteSimple* view = nullptr;
  // LongNote alone gets a long view; every other type, Dual included, gets a simple one.
  if (tile.type == TileType::LongNote) {
    view = &PopMulti("multi_buffer");
  } else {
    view = &PopSimple("simple_buffer");
  }
  view->Setup(tile, spawnPosition, index, column, height);
  if (midiKeys_) midiKeys_->ShowNoteName(*view);
  // Keeps a view in the list at most once, at its newest place, so that the list stays in placing
  // order even if the same view comes round again.
  std::erase(_listNoteActive, view);
  _listNoteActive.push_back(view);
  if (!withBonus) return;
  NoteBonus& bonus = CreateBonusTile(bonusType);
  // The bonus goes two columns to the left, or to the right where that would leave the board:
  // column 3 gives 1, column 0 gives 2.
  bonus.Setup(tile, spawnPosition, index, column - 2 >= 0 ? column - 2 : column + 2, height);
  _listBonusTiles.push_back(&bonus);
}

std::optional<PlacedTile> InGameUIController::GetLastNoteGenerate() {
  if (_listNoteActive.empty()) {
    Log::Warning("Could return last generated note, returning null");
    return std::nullopt;
  }
  const NoteSimple& last = *_listNoteActive.back();
  return PlacedTile{last.Data(), last.Bottom(), static_cast<float>(last.Height())};
}

void InGameUIController::SetStartTileLoading(bool loading) {
  _startObj->SetLoading(loading);
}

// Moves the marker although it is const. ToBoard and SpawnTouchEffect use the same marker, so its
// place means nothing between calls; work with the returned copy.
Vector3 InGameUIController::GetBottomPosition() const {
  _screenTouchPos->SetPosition(_bottomRightLocation->position());
  return _screenTouchPos->localPosition;
}

Vector3 InGameUIController::ToBoard(Vector3 screen) const {
  _screenTouchPos->SetPosition(_noteCamera->ScreenToWorldPoint(screen));
  return _screenTouchPos->localPosition;
}

// Takes the board point as a plain offset from the line root, which holds only while the line root
// is neither turned nor scaled.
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
    // The lower limit keeps the point inside the view when the row has mostly scrolled out. With
    // the bottom edge at 1000, a tile at 900 gives 1260, but a tile at 500 would give 860 and is
    // raised to 1020.
    y = std::max(lowest->Bottom() + kKeyHeightInRow, bottom + 20);
  }
  // Half a tile is added to hit the middle of the column: column 2 gives x = 272 x 2.5 = 680.
  return BoardToScreen({TileWidth * (static_cast<float>(column) + 0.5f), y, 0});
}

// ---- Frame step ----

void InGameUIController::ProcessUpdate(float speed) {
  Transform& camera = _noteCamera->transform();
  const Vector3 before = camera.localPosition;
  const float bottomBefore = GetBottomPosition().y;
  camera.localPosition.y += speed * static_cast<float>(engine().time().smoothDeltaTime);
  if (run_->WaitsAtTiles()) WaitAtLowestTile(before.y, bottomBefore);
  // Taken after the wait has pulled the camera back, so a held tile grows by the real movement
  // only. Touches are routed before scrolling, so OnHoldTouch uses the movement of the frame
  // before.
  deltaMove_ = camera.localPosition - before;
  const float bottom = GetBottomPosition().y;
  // Once a miss has ended the run, this step recycles and places nothing more.
  if (!MissPass(bottom)) return;
  RecyclePass(bottom);
  FillView(bottom);
}

void InGameUIController::WaitAtLowestTile(float cameraBefore, float bottomBefore) {
  const NoteSimple* lowest = nullptr;
  for (const NoteSimple* note : _listNoteActive) {
    if (!note->GetFinish()) {
      lowest = note;
      break;
    }
  }
  if (!lowest) return;
  Transform& camera = _noteCamera->transform();
  const float bottom = GetBottomPosition().y;
  const float moved = bottom - bottomBefore;
  // Nothing to do while the tile is still at or above the bottom edge, or when the edge did not
  // rise; the second test also keeps the division below from a zero.
  if (bottom <= lowest->Bottom() || moved <= 0) return;
  // The camera and the bottom edge move in proportion; back off by the overshoot.
  const float back = std::min(bottom - lowest->Bottom(), moved);
  // Say the camera rose by 30 and the edge by 40, from 90 to 130, with the tile at 120. The
  // overshoot is 10, so the camera goes back 10 x 30 / 40 = 7.5 and the edge lands on 120.
  // Limiting `back` to `moved` means a tile already below the edge holds the camera still but
  // never pulls it below where the frame began.
  camera.localPosition.y -= back * (camera.localPosition.y - cameraBefore) / moved;
  // The run is told when the board stops at a tile, not again on every frame it waits there.
  if (waitedFor_ == lowest) return;
  waitedFor_ = lowest;
  run_->TileWaitedFor();
}

bool InGameUIController::MissPass(float bottom) {
  const bool automatic = PlaysItself();
  for (size_t i = 0; i < _listNoteActive.size(); ++i) {
    NoteSimple& note = *_listNoteActive[i];
    if (note.GetFinish()) continue;
    // Tiles lie in rising order, so the first one that has not passed ends the search. The height
    // that counts as passed depends on whether the board plays itself.
    if (note.GetTopHeightForPass(automatic) >= bottom) break;
    if (!automatic && run_->ForgivesMistakes()) {
      note.PassUnplayed();
      run_->TileMissed();
      continue;
    }
    if (!automatic) {
      // The status changes before the sequence starts, so the run no longer counts as playing
      // while the sequence waits.
      run_->ChangeStatusToGameOver();
      sequence_ = StartTask(RoutineGameOverByMissing(note));
      return false;
    }
    // In listen mode a passing tile is pressed here, in the name of finger 0, with null when that
    // finger has no record.
    auto finger = _dicTouchCover.find(0);
    note.Press(finger == _dicTouchCover.end() ? nullptr : &finger->second);
    if (note.IsLongNote()) static_cast<NoteMulti&>(note).OnShowUIWhenPress({0, 0, 0});
  }
  return true;
}

// Passed tiles are gathered first, because both the erase and GenerateNextTile change
// _listNoteActive and would break a loop running over it. A view is back in the pool before the
// next tile is asked for, so it can be used again at once.
void InGameUIController::RecyclePass(float bottom) {
  recycled_.clear();
  for (NoteSimple* note : _listNoteActive) {
    // An unplayed tile is stepped over and does not end the search, so a finished one above it can
    // still be recycled.
    if (!note->GetFinish()) continue;
    if (note->GetTopHeightForReset() >= bottom) break;
    recycled_.push_back(note);
  }
  for (NoteSimple* note : recycled_) {
    std::erase(_listNoteActive, note);
    PushToPool(*note);
    run_->GenerateNextTile();
  }
}

void InGameUIController::FillView(float bottom) {
  const float top = bottom + viewHeight_ / scale_;
  // A few a frame at most: a song that places nothing more cannot hold the frame.
  for (int32_t placed = 0; placed < MaxCacheDefault && !_listNoteActive.empty(); ++placed) {
    const NoteSimple* newest = _listNoteActive.back();
    // The newest tile is the highest, so once its lower edge reaches the top of the view, further
    // tiles would be out of sight.
    if (newest->Bottom() >= top) return;
    run_->GenerateNextTile();
    // The same view at the end of the list means nothing was placed, so asking again in this frame
    // is no use.
    if (_listNoteActive.back() == newest) return;
  }
}

void InGameUIController::ResetForNewGame() {
  // Both tasks hold a reference to the board's tiles, and the sequence would report the old game
  // over into the new run, so they stop before the views go back to the pool.
  StopTask(sequence_);
  StopTask(blink_);
  engine().Service<TweenManager>().Kill(_noteCamera->gameObject());
  _noteCamera->transform().localPosition = {0, 0, 0};
  _startObj->ResetForNewGame();
  for (NoteSimple* note : _listNoteActive) {
    // The blink may have been stopped on a hidden step; without this the view would come out of
    // the pool invisible.
    note->SetPictureShown(true);
    PushToPool(*note);
  }
  for (NoteBonus* bonus : _listBonusTiles) engine().Destroy(bonus->gameObject());
  gameStarted_ = false;
  waitedFor_ = nullptr;
  // Fingers still down from the last run let go of their tiles, so their glows go idle again.
  for (auto& [finger, tile] : _dicTouch) tile->OnKeepTouchEnd();
  // The lists are emptied only now, since the loops above still walk them and the held tiles.
  _listBonusTiles.clear();
  _listNoteActive.clear();
  _dicTouchCover.clear();
  _dicTouch.clear();
  if (midiKeys_) midiKeys_->Reset();
  _noteTouchEffectManager->OnGameReset();
}

// ---- Touches ----

void InGameUIController::OnProcessInputControl() {
  // This leaves out the MIDI keys as well, and the finger records stay as they were.
  if (!touchable_) return;
  const auto& touches = engine().Service<Input>().touches();
  const auto* ui = engine().FindService<UIEventSystem>();
  for (const Touch& touch : touches) {
    // A press on a button of the scene is the button's, not the board's.
    if (touch.phase == TouchPhase::Began && ui && ui->Captures(touch.fingerId)) continue;
    // A press caught by a button leaves no record; the finger's later phases make one here but
    // find no held tile, so they do nothing. ProcessControlTouch drops the record when the finger
    // lifts, so `cover` must not be read after that call.
    auto [it, added] = _dicTouchCover.try_emplace(touch.fingerId);
    TouchCover& cover = it->second;
    if (added) cover.fingerId = touch.fingerId;
    cover.position = {touch.position.x, touch.position.y, 0};
    cover.phase = touch.phase;
    ProcessControlTouch(&cover);
  }
  // Stands in for finger 0 when MissPass presses tiles by itself. A record that finger already has
  // is left as it is.
  if (touches.empty()) _dicTouchCover.try_emplace(0, TouchCover{0, TouchPhase::Canceled, {}});
  if (midiKeys_) midiKeys_->Route();
}

void InGameUIController::ProcessControlTouch(TouchCover* touch) {
  // Until SetGameStarted(true) every phase is dropped, the press on the start tile and lifts
  // included.
  if (!touch || !gameStarted_) return;
  switch (touch->phase) {
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      // A hold is found by finger id, not by position, so sliding off the tile does not let go of
      // it.
      OnHoldTouch(*touch);
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      ResetTouch(touch->fingerId);
      break;
    case TouchPhase::Began:
      Press(BoardPress::At(ToBoard(touch->position).xy()), touch);
      break;
  }
}

RouterTile InGameUIController::RouterView(const NoteSimple& view) {
  RouterTile tile;
  const Vector3 at = view.transform().localPosition;
  tile.column = view.Column();
  tile.picture = {at.x, at.y, TileWidth, static_cast<float>(view.Height())};
  if (const BoxCollider2D* box = view.Box()) {
    // The collider's offset leads to its centre, while the router wants the lower left corner. A
    // tile at x = 272 with offset 136 and a box 300 wide has its centre at 408 and its left edge
    // at 258.
    const Vector2 centre{at.x + box->offset.x, at.y + box->offset.y};
    tile.area = {centre.x - box->size.x / 2, centre.y - box->size.y / 2, box->size.x, box->size.y};
  } else {
    // Without a collider the touch area is just the picture.
    tile.area = tile.picture;
  }
  tile.clickable = view.IsClickable();
  tile.isLong = view.IsLongNote();
  // A view without tile data keeps the defaults of RouterTile for the chord and the first note.
  if (view.Data()) {
    tile.chord = view.Data()->subType == TileType::Dual;
    if (!view.Data()->notes.empty()) tile.firstNote = view.Data()->notes.front().nodeID;
  }
  return tile;
}

RouterBoard InGameUIController::Snapshot() const {
  RouterBoard board;
  board.state = run_ ? run_->CurrentGameStage() : GameState::Invalid;
  board.tiles.reserve(_listNoteActive.size());
  // Same order as _listNoteActive and _listBonusTiles, because Carry uses the router's tile number
  // as an index into them.
  for (const NoteSimple* view : _listNoteActive) board.tiles.push_back(RouterView(*view));
  for (const NoteBonus* bonus : _listBonusTiles) board.bonuses.push_back(RouterView(*bonus));
  board.start = RouterView(*_startObj);
  // The start tile is not laid out by CreateNewNote, so its column and picture height are filled
  // in here.
  board.start.column = startColumn_;
  board.start.picture.height = NoteSimple::SHORT_HEIGHT;
  board.startShown = _startObj->gameObject().activeSelf();
  const float bottom = GetBottomPosition().y;
  board.view = {0, bottom, BOARD_WIDTH, viewHeight_ / scale_};
  return board;
}

TouchAction InGameUIController::Press(const BoardPress& press, TouchCover* finger) {
  if (!run_) return {};
  // Every press gets a snapshot of its own, so a second finger in the same frame already sees what
  // the first one changed.
  const TouchAction action = TouchRouter::Route(Snapshot(), press);
  Carry(action, finger);
  return action;
}

void InGameUIController::Carry(const TouchAction& action, TouchCover* finger) {
  using Kind = TouchAction::Kind;
  const Vector3 at{action.point.x, action.point.y, 0};
  // Comes before the action, so that a press which ends the wait reaches a run that has been
  // started again.
  if (action.resume) run_->StartGame();
  switch (action.kind) {
    case Kind::None:
      break;
    case Kind::PressStart:
      _startObj->Press(finger);
      break;
    case Kind::PlayTile:
      _listNoteActive[static_cast<size_t>(action.tile)]->Press(finger);
      break;
    case Kind::HoldTile: {
      // The cast is unchecked: HoldTile must name a long view, one that RouterView marks with
      // isLong.
      auto& multi = static_cast<NoteMulti&>(*_listNoteActive[static_cast<size_t>(action.tile)]);
      multi.Press(finger);
      multi.OnShowUIWhenPress(at);
      break;
    }
    case Kind::TakeBonus:
      // No finger is passed, as a bonus is taken at once and not held.
      _listBonusTiles[static_cast<size_t>(action.tile)]->Press(nullptr);
      break;
    case Kind::TouchTile:
      break;
    case Kind::WrongCell:
      if (run_->ForgivesMistakes()) {
        // Practice flashes the cell red, counts the touch and goes on.
        GenerateNoteDie(at);
        run_->WrongTouch();
      } else {
        GameOverByPressWrong(at);
      }
      break;
    // The resume flag has already started the run above.
    case Kind::Resume:
      break;
  }
  if (action.ripple) SpawnTouchEffect(at);
}

int32_t InGameUIController::FirstClickable() const {
  for (size_t i = 0; i < _listNoteActive.size(); ++i) {
    if (_listNoteActive[i]->IsClickable()) return static_cast<int32_t>(i);
  }
  return -1;
}

NoteSimple* InGameUIController::GetLastNoteCanTouch() const {
  const int32_t k = FirstClickable();
  return k < 0 ? nullptr : _listNoteActive[k];
}

bool InGameUIController::CanTouchNote(const NoteSimple& tile) const {
  const auto it = std::find(_listNoteActive.begin(), _listNoteActive.end(), &tile);
  // A tile no longer on the board, such as one back in the pool, cannot be played.
  if (it == _listNoteActive.end()) return false;
  return TouchRouter::CanPlay(Snapshot(),
                              static_cast<int32_t>(std::distance(_listNoteActive.begin(), it)));
}

bool InGameUIController::CheckGameOver(const TouchCover& touch) const {
  return TouchRouter::IsWrongCell(Snapshot(), ToBoard(touch.position).xy());
}

void InGameUIController::OnHoldTouch(TouchCover& touch) {
  auto it = _dicTouch.find(touch.fingerId);
  if (it == _dicTouch.end()) return;
  // Refers to the view and not to the map entry, so it stays good after ResetTouch erases that
  // entry.
  NoteMulti& tile = *it->second;
  // Lifting the finger forgets its record, so nothing below reads `touch`.
  if (tile.IsMoveCompleted()) ResetTouch(touch.fingerId);
  tile.OnKeepTouch();
  // Grows the tile by as much as the board slid under the finger, since the finger rests on screen
  // while the camera rises.
  tile.IncreaseActiveHeight(deltaMove_.y);
}

// The id is passed by value because callers read it from the very record that is erased at the
// end. A finger that holds no tile only loses its record.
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

void InGameUIController::SpawnTouchEffect(Vector3 boardPosition) {
  // The ripple lies on the board: where the finger was when it pressed.
  _screenTouchPos->localPosition = boardPosition;
  prefabs_->MakeRipple(*_lineRoot, _screenTouchPos->position());
}

void InGameUIController::PlayAutoGame() {
  AnalyticsHelper::Instance().LogClickItem("Auto Play");
  // Listen mode must be on before the start: MissPass asks PlaysItself, and without it the first
  // passing tile would count as a miss.
  run_->ListenToSong();
  _startObj->gameObject().SetActive(false);
  run_->StartGame();
}

// ---- Failure sequences ----

void InGameUIController::GameOverByPressWrong(Vector3 boardPosition) {
  AchievementHelper::Instance().LogAchievement("totalMiss");
  run_->ChangeStatusToGameOver();
  sequence_ = StartTask(RoutineGameOverByPressWrong(boardPosition));
}

// The sequences wait for points in time counted from their start, so that frame boundaries do
// not add up over their steps.
std::function<bool()> InGameUIController::Reached(double start, double seconds) const {
  const Engine* e = &engine();
  // The small tolerance keeps a frame that lands right on the point from failing by a rounding
  // error and waiting one frame more.
  return [e, at = start + seconds] { return e->time().time >= at - 1e-9; };
}

// Counted from the wrong touch: red tile and sound at once, camera move at 0.4 s, report to the
// run at 1.2 s.
Task InGameUIController::RoutineGameOverByPressWrong(Vector3 boardPosition) {
  const double start = engine().time().time;
  GenerateNoteDie(boardPosition);
  MidiPlayer::Instance().PlayPianoNote(PIANO_NOTE_GAME_OVER, -1);
  co_await Until(Reached(start, kSoundWait));
  if (_listNoteActive.size() >= 2) {
    // With no clickable tile left, FirstClickable gives -1 and the front of the list is used
    // instead.
    NoteSimple& tile = *_listNoteActive[std::max(FirstClickable(), 0)];
    // Brings the tile's lower edge to the bottom of the view. At scale 1, an edge 120 above the
    // tile moves the camera down by 120, and one 80 below it moves the camera up by 80.
    MoveCameraTo(_noteCamera->transform().localPosition.y -
                 (GetBottomPosition().y - tile.Bottom()) * scale_);
    // Lets the tile be pressed again should the run go on from here.
    tile.SetClickable(true);
  }
  co_await Until(Reached(start, kSoundWait + kWrongTouchShow));
  // The handle is dropped before the run is told: if that call leads to ResetForNewGame, its
  // StopTask must not stop the very task it is running in.
  sequence_ = {};
  run_->ProcessGameOverEvent();
}

void InGameUIController::GenerateNoteDie(Vector3 p) {
  const NoteSimple* row = nullptr;
  for (const NoteSimple* note : _listNoteActive) {
    if (p.y >= note->Bottom() && p.y <= note->Bottom() + static_cast<float>(note->Height())) {
      // The last match wins, so on an edge shared by two rows the upper one is taken.
      row = note;
    }
  }
  // A point that lies in no tile's row gets no red tile.
  if (!row) return;
  GameObject& die = prefabs_->MakeNoteDie(*_lineRoot, row->Height());
  const Vector3 at = row->transform().localPosition;
  // Cutting off the fraction gives the column: x = 600 is 2.2 tiles, so column 2, and the red tile
  // starts at 544.
  die.transform().localPosition = {
      TileWidth * static_cast<float>(static_cast<int32_t>(p.x / TileWidth)), at.y, at.z};
  // No handle is kept, so the red tile lives out its time apart from the failure sequence.
  StartTask(DestroyLater(die, RED_TILE_LIFETIME));
}

Task InGameUIController::DestroyLater(GameObject& object, double seconds) {
  co_await Seconds(seconds);
  engine().Destroy(object);
}

// Counted from the miss: sound at once, camera back at 0.4 s, blink from 0.8 s, report to the run
// at 1.3 s.
Task InGameUIController::RoutineGameOverByMissing(NoteSimple& tile) {
  const double start = engine().time().time;
  MidiPlayer::Instance().PlayPianoNote(PIANO_NOTE_GAME_OVER, -1);
  co_await Until(Reached(start, kSoundWait));
  MoveCameraTo(_noteCamera->transform().localPosition.y - tile.GetDistanceAcceptPass() * scale_);
  co_await Until(Reached(start, kSoundWait + kMissedShow));
  // Eight changes of 0.1 s outlast the 0.5 s wait below, so the blink has its own handle and can
  // be stopped after the sequence has ended.
  blink_ = StartTask(Blink(tile));
  co_await Until(Reached(start, kSoundWait + kMissedShow + kBlinkWait));
  tile.SetClickable(true);
  sequence_ = {};
  run_->ProcessGameOverEvent();
}

Task InGameUIController::Blink(NoteSimple& tile) {
  for (int change = 1; change <= kBlinkChanges; ++change) {
    co_await Seconds(kBlinkStep);
    tile.SetPictureShown(change % 2 == 0);
  }
  blink_ = {};
}

// Starts from wherever the camera is and keeps its x and z. ResetForNewGame ends the move through
// the camera's game object; otherwise it would drag the new run's camera away from 0.
void InGameUIController::MoveCameraTo(float y) {
  Transform& camera = _noteCamera->transform();
  engine()
      .Service<TweenManager>()
      .MoveLocal(camera, {camera.localPosition.x, y, camera.localPosition.z}, kCameraMove)
      .SetEase(Ease::OutQuad);
}

}  // namespace keystride
