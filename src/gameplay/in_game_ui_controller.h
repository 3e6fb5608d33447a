#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gameplay/game_board.h"
#include "gameplay/note_touch_effect_management.h"
#include "gameplay/tile_view_pool.h"
#include "gameplay/touch_cover.h"
#include "gameplay/touch_router.h"
#include "platform/core/single_instance.h"
#include "platform/core/vector.h"
#include "platform/time/behaviour.h"
#include "platform/time/task.h"

namespace keystride {

class BoardPrefabs;
class Camera;
class MidiKeyPlay;
class NoteBonus;
class NoteMulti;
class NoteSimple;
class NoteStart;
class Transform;

// The board of the main game scene: tile views laid out under the line root, a camera rising
// over them at the run's speed, the pools the views cycle through (TileViewPool), and the touch
// handling: a touch is turned into board units once, TouchRouter decides what it does, and the
// board carries the action out. Board units are the line root's: x to the right, y upward,
// column c starting at x = 272 c.
class InGameUIController : public SingleInstance<InGameUIController, Behaviour>, public GameBoard {
 public:
  static constexpr const char* kObjectName = "InGameUIController";
  static constexpr float TileWidth = 272;
  static constexpr int32_t MaxCacheDefault = 12;
  static constexpr float ScreenRatioDefault = 0.5625f;
  static constexpr int32_t PIANO_NOTE_GAME_OVER = 36;
  static constexpr int TILE_LAYER = 11;
  static constexpr int BOARD_LAYER = 12;
  static constexpr int32_t COLUMNS = TouchRouter::COLUMNS;
  static constexpr float BOARD_WIDTH = TileWidth * COLUMNS;
  static constexpr float VIEW_HEIGHT = BOARD_WIDTH / ScreenRatioDefault;  // on a 9:16 screen
  static constexpr int32_t WRONG_TOUCH_ROWS = TouchRouter::WRONG_TOUCH_ROWS;
  static constexpr double RED_TILE_LIFETIME = 2;

  InGameUIController();
  ~InGameUIController() override;

  // ---- GameBoard ----
  void Setup(KeystrideGamePlay& run) override;
  void ResetForNewGame() override;
  std::optional<PlacedTile> GetLastNoteGenerate() override;
  void CreateNewNote(const TileData& tile, Vector3 spawnPosition, int32_t index, int32_t column,
                     int32_t height, bool withBonus, BonusType bonusType) override;
  void OnProcessInputControl() override;
  void ProcessUpdate(float speed) override;
  void SetGameStarted(bool started) override { gameStarted_ = started; }
  void SetStartTileLoading(bool loading) override;

  // ---- Views ----
  int32_t GetCountNoteActive() const { return static_cast<int32_t>(_listNoteActive.size()); }
  const std::vector<NoteSimple*>& ActiveNotes() const { return _listNoteActive; }
  const std::vector<NoteBonus*>& BonusTiles() const { return _listBonusTiles; }
  size_t IdleSimpleCount() const { return pool_->IdleSimpleCount(); }
  size_t IdleMultiCount() const { return pool_->IdleMultiCount(); }
  NoteStart& StartTile() const { return *_startObj; }
  int32_t StartColumn() const { return startColumn_; }
  Transform& LineRoot() const { return *_lineRoot; }
  Camera& NoteCamera() const { return *_noteCamera; }
  NoteTouchEffectManagement& GlowPool() const { return *_noteTouchEffectManager; }
  // The view's bottom-right corner in board coordinates.
  Vector3 GetBottomPosition() const;
  // Screen pixels of a board point (what a finger must touch to reach it).
  Vector2 BoardToScreen(Vector3 board) const;
  // Where a key touches `column`'s cell of the lowest row still to play, in screen pixels.
  Vector2 LowestRowPoint(int column) const;

  // ---- Touches ----
  // The run this board lays out.
  const KeystrideGamePlay& Run() const { return *run_; }
  // A finger's touch in screen pixels (or a key held as one): turned into board units once, then
  // pressed or held.
  void ProcessControlTouch(TouchCover* touch);
  // A long tile pressed by `touch` is held by that finger until it lifts.
  void CacheTouchForNote(const TouchCover& touch, NoteMulti& tile);
  // The board as the touch router sees it now.
  RouterBoard Snapshot() const;
  // A press by anything (a finger's board point, a key's column, the lowest tile, a note), at
  // once: decided by TouchRouter, carried out by the board. `finger` is the finger that pressed,
  // none for a key. Returns what was done.
  TouchAction Press(const BoardPress& press, TouchCover* finger = nullptr);
  // Only the lowest clickable tile, with its chord partner, may be played.
  bool CanTouchNote(const NoteSimple& tile) const;
  NoteSimple* GetLastNoteCanTouch() const;
  // A touch on an empty cell beside one of the lowest active tiles, in its row.
  bool CheckGameOver(const TouchCover& touch) const;
  // The auto-play button: the board plays the song by itself.
  void PlayAutoGame();
  // The MIDI keyboard's keys, routed after the fingers; none leaves them out.
  void SetMidiKeys(MidiKeyPlay* keys) { midiKeys_ = keys; }
  size_t HeldTileCount() const { return _dicTouch.size(); }
  // Whether the board takes touches at all (a popup over it takes them instead).
  void SetTouchable(bool touchable) { touchable_ = touchable; }
  bool Touchable() const { return touchable_; }

  // Screen-ratio scale of the board: 1 on a 9:16 screen or a taller one, whose view shows more
  // of the board instead; below 1 on a wider one.
  float Scale() const { return scale_; }
  // The view's height in board units: VIEW_HEIGHT on a 9:16 screen, more on a taller one.
  float ViewHeight() const { return viewHeight_; }
  // How far the camera moved in the last frame.
  const Vector3& CacheDeltaMove() const { return deltaMove_; }

 protected:
  void Awake() override;
  // Follows the screen when its shape changes (a window resized, a phone turned), and keeps the
  // view filled with tiles.
  void Update() override;

 private:
  void BuildScene();
  // The board's width fills the screen; the view is as tall as the screen's shape makes it.
  void FitView();
  // Places tiles until the newest one starts above the view: a taller view would otherwise show
  // tiles appearing in its upper rows.
  void FillView(float bottom);
  NoteSimple& PopSimple(const std::string& name);
  NoteMulti& PopMulti(const std::string& name);
  void PushToPool(NoteSimple& view);
  NoteBonus& CreateBonusTile(BonusType type);
  void OnHoldTouch(TouchCover& touch);
  void ResetTouch(int32_t fingerId);
  void GameOverByPressWrong(Vector3 boardPosition);
  void GenerateNoteDie(Vector3 boardPosition);
  // A ripple at a board point.
  void SpawnTouchEffect(Vector3 boardPosition);
  NoteSimple& MakeIdleSimple(const std::string& name);
  NoteMulti& MakeIdleMulti(const std::string& name);
  void PrepareIdle(NoteSimple& view, const std::string& name);
  bool PlaysItself() const;
  // A screen point in board units: the one conversion of a touch.
  Vector3 ToBoard(Vector3 screen) const;
  static RouterTile RouterView(const NoteSimple& view);
  void Carry(const TouchAction& action, TouchCover* finger);
  // False when a missed tile ended the run.
  bool MissPass(float bottom);
  // In wait mode the camera stops where the lowest tile still to play sits on the bottom edge.
  void WaitAtLowestTile(float cameraBefore, float bottomBefore);
  void RecyclePass(float bottom);
  void MoveCameraTo(float y);
  int32_t FirstClickable() const;
  std::function<bool()> Reached(double start, double seconds) const;
  Task RoutineGameOverByPressWrong(Vector3 boardPosition);
  Task RoutineGameOverByMissing(NoteSimple& tile);
  Task Blink(NoteSimple& tile);
  Task DestroyLater(GameObject& object, double seconds);

  std::unique_ptr<BoardPrefabs> prefabs_;
  Camera* _noteCamera = nullptr;
  Transform* _lineRoot = nullptr;
  Transform* _poolRoot = nullptr;
  Transform* _screenTouchPos = nullptr;
  Transform* _bottomRightLocation = nullptr;
  NoteStart* _startObj = nullptr;
  std::unique_ptr<TileViewPool> pool_;
  std::vector<NoteSimple*> _listNoteActive;
  std::vector<NoteBonus*> _listBonusTiles;
  std::vector<NoteSimple*> recycled_;
  std::unique_ptr<NoteTouchEffectManagement> _noteTouchEffectManager;
  std::unordered_map<int32_t, TouchCover> _dicTouchCover;
  std::unordered_map<int32_t, NoteMulti*> _dicTouch;
  float _screenRatioCurrent = ScreenRatioDefault;
  int32_t startColumn_ = 0;
  MidiKeyPlay* midiKeys_ = nullptr;
  TaskHandle sequence_;
  TaskHandle blink_;
  KeystrideGamePlay* run_ = nullptr;
  const NoteSimple* waitedFor_ = nullptr;  // the tile the board last stopped at
  float scale_ = 1;
  float viewHeight_ = VIEW_HEIGHT;
  Vector2 fittedScreen_;
  Vector3 deltaMove_;
  bool gameStarted_ = false;
  bool touchable_ = true;
};

}  // namespace keystride
