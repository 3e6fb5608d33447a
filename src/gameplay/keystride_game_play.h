#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/bonus_type.h"
#include "gameplay/game_play_effects.h"
#include "gameplay/game_state.h"
#include "gameplay/speed_control.h"
#include "platform/core/color.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/time/behaviour.h"
#include "platform/time/tween.h"
#include "song/level_data_model.h"
#include "song/song_tile_data.h"
#include "song/song_tiles.h"
#include "song/tile_data.h"
#include "song/tile_list.h"

namespace keystride {

class AdsStatus;
class GameBoard;
class GameObject;
class InfoTile;
class Label;
class RecordView;
class Transform;
struct GameConfigModel;
struct PlacedTile;

// The run of one song on the main game scene. It holds the level being played, turns the song's
// tiles into an endless stream handed to the board, counts the score (in Counter), awards three
// stars and then three crowns, drops diamond tiles, sets the speed (SpeedControl), decides
// whether a failed run may be continued and at what price, and raises OnGameOver. It owns the
// run's state machine. The board (GameBoard) scrolls, places the views, reads touches and
// detects misses; its tile views call back here when they are played.
//
// Every frame the board first routes touches, then, while the run is Playing or AutoPlay,
// scrolls and recycles at the current speed, so touch handling sees the board before the
// frame's scroll.
class KeystrideGamePlay : public Behaviour {
 public:
  using ProgressCallback = std::function<void(float)>;
  using CompleteCallback = std::function<void()>;
  using ErrorCallback = std::function<void(const std::string&)>;

  // Real time the tile preparation may hold the main thread before it lets a frame through.
  static constexpr double TILE_PREPARATION_SLICE = 1.0;

  static constexpr int32_t TILE_COLUMN = 4;
  // Triggers of the background animation.
  static constexpr std::string_view TRIGGER_NORMAL = "Reset";
  static constexpr std::string_view TRIGGER_FIRST_STAR = "FirstStar";
  static constexpr std::string_view TRIGGER_FIRST_CROWN = "FirstCrown";
  static constexpr std::string_view TRIGGER_SECOND_CROWN = "SecondCrown";
  static constexpr std::string_view TRIGGER_THIRD_CROWN = "ThirdCrown";
  // Smallest silence between two tiles, in seconds, that opens a gap on the board.
  static constexpr float MINIMUM_TIME_DIFFERENT = 0.05f;
  // Board space before the song's first tile each time the stream starts the song over.
  static constexpr int32_t SONG_RESTART_GAP = 1500;
  // Spawn height of the first tile of a run (see GameBoard::FixStartHeight).
  static constexpr float FIRST_TILE_SPAWN_HEIGHT = -660;
  static constexpr int32_t TILES_PLACED_AT_RESET = 12;
  static constexpr int32_t STAR_RECORD_COUNT = 7;  // three stars, three crowns, a sentinel
  static constexpr int32_t MAX_NUM_STAR = 6;
  static constexpr float LOADING_WAIT = 0.5f;  // the start tile is not ready before this
  static constexpr float CONTINUE_WAIT = 0.5f;
  static constexpr float RECORD_FADE = 0.25f;
  static constexpr float RECORD_SHOWN = 1.25f;  // an award stays shown this long

  KeystrideGamePlay() : speed(*this, CurrentState) {}

  // ---- Scene hook-up ----

  // The board this run drives; set before Initialize.
  void SetBoard(GameBoard* board) { board_ = board; }
  GameBoard* board() const { return board_; }
  // The scene's animations and particles; none leaves them out.
  void SetEffects(GamePlayEffects* effects) { effects_ = effects ? effects : &noEffects_; }
  // Whether ads are on; none means off. Ads on make the start tile wait longer.
  void SetAdsStatus(const AdsStatus* ads) { ads_ = ads; }

  // Scene objects the run drives; any may be absent, or go before the run.
  Handle<Label> _txtScoreDisplay;
  Handle<Label> _txtCourage;
  std::vector<std::string> _strCourages;  // encouragement words, one per colour
  std::vector<Color> _courageColors;
  Handle<RecordView> _recordviewStars;
  Handle<RecordView> _recordviewCrowns;
  Handle<GameObject> _objEndless;       // the "endless" banner after the third star
  Handle<GameObject> _objStopAutoPlay;  // shown in listen mode
  Handle<GameObject> _objContinueHint;  // while the board waits for a touch to play on
  InfoTile* _infoTile = nullptr;
  Handle<GameObject> _tilesContainer;  // the start overlay
  // Two markers one normal tile apart vertically (the first above); they give the scene length
  // of a tile, and with it the scale of every speed. Without them a tile is 480 units long.
  std::array<Transform*, 2> _tileMarkArray{};
  int32_t _normalTileHeightScreenRatio169 = 480;

  // Once per component: sets the board up.
  void Initialize();

  // ---- Level hand-off ----

  // Takes the level to play and derives the tile-length limits and the speed modifier from its
  // song. A preparation still running for the previous level is stopped. A level without a song
  // record is refused: `onError` gets the reason and the run is left without a level or tiles.
  void SetLevelData(std::shared_ptr<LevelDataModel> level, const ErrorCallback& onError = nullptr);
  const std::shared_ptr<LevelDataModel>& CachedLevelData() const { return currentLevelData; }

  std::shared_ptr<LevelDataModel> currentLevelData;
  int32_t ticksPerTile = 96;                        // ticks of one normal tile
  float tickTolerance = SongTiles::TICK_TOLERANCE;  // relative tolerance of a normal tile's length
  int32_t minTickPerTile = 0;
  int32_t maxTickPerTile = 0;
  int32_t denominator = 2;  // time-signature exponent

  // ---- Tile preparation ----

  // Makes `listTilesData` ready for the current level: from the song's tile cache when its
  // version matches, else by a preparation task that spreads the work over frames and stores
  // the result in the cache. `onProgress` gets the share done at each pause; `onComplete` is
  // called once the list is ready. Without a level, or with a song whose `tickPerTile` is not
  // positive, nothing is prepared, the list is left empty and `onError` gets the reason; a song
  // none of whose notes makes a tile reports to `onError` when its preparation ends.
  void PrepareTileData(ProgressCallback onProgress, CompleteCallback onComplete,
                       ErrorCallback onError);
  // Why the last preparation failed; empty while it runs or once it succeeded.
  const std::string& preparationError() const { return preparationError_; }
  // Installs tiles made elsewhere (the song's ready-made tile resource) when the record is
  // present and made for the level's version of the song; otherwise nothing changes. A record
  // whose tickPerTile is not positive cannot be measured in tiles: `onError` gets the reason and
  // nothing changes.
  void SetTilesData(std::optional<SongTileData> record, const ErrorCallback& onError = nullptr);
  // Collects the playback notes of the last tile of `tiles`; see TilePreparer.
  static int32_t AddConcurrentMidiDataByTick(TileList& tiles,
                                             const std::vector<NoteData>& playbackData,
                                             int32_t tickAppear, int32_t tickEnd,
                                             int32_t startSearchIndex);

  TileList listTilesData;  // the song's tiles in playing order
  int32_t GetTotalTitles() const { return static_cast<int32_t>(listTilesData.size()); }

  // ---- New game and the tile stream ----

  // Resets the run and places its first tiles; the start tile shows its loading state for a
  // moment (longer when ads are on and the network is reachable).
  void PrepareNewGame();
  // Clears the run: tallies, speed, star thresholds, displays, the board. Needs a level.
  void ResetGame();
  // Hands the next tile of the endless stream to the board. The stream repeats the song's
  // tiles, with SONG_RESTART_GAP before each repeat. The first tile of a run is in column 0;
  // after it no tile shares the column of the tile placed just before it: the second tile of a
  // two-note chord stands in the same row two columns away, a tile next to a chord one column
  // further, any other in a random other column. A silence of more than
  // MINIMUM_TIME_DIFFERENT becomes empty board space at the base speed. From the second pass
  // through the song a diamond tile may come along (configuration: maxDiamondPerGame,
  // diamondChance, scoreToDropDiamond, speedToDropDiamond).
  void GenerateNextTile();

  int32_t numTileGenerated = 0;  // also the stream index of the next tile
  int32_t numTileConsumed = 0;   // tiles played since the reset
  int32_t lastGeneratedTileColumn = 0;
  int32_t lastDualTileIndex = -1;  // stream index of the second tile of the last chord row
  int32_t zz_rest_distance = 0;    // gap before the tile being placed
  int32_t _tileRowHeight = 480;    // board height of one normal tile
  int32_t diamondDropped = 0;

  // ---- Play, score, stars ----

  // Starts the run at the start tile, or resumes it after a continue; in listen mode the board
  // plays itself (AutoPlay) at its target speed.
  void StartGame();
  // Adds the points of a played tile, shows the score and an encouragement, awards the next
  // star or crown when its threshold has been reached and steps the speed up. Nothing happens
  // in listen mode or for negative points.
  void IncreaseAndShowScore(int32_t points);
  void TileFinished() { numTileConsumed += 1; }
  // A diamond or a life for the player.
  void ProcessBonusTile(BonusType bonusType);
  // Tiles still to play before record `currentStar` (0 to 6), -1 outside that range.
  int32_t GetNumTileTillNextStar(int32_t currentStar) const;
  float GetSpeedRatio() const { return speed.GetSpeedRatio(); }
  float GetCurrentSpeed() const { return speed.GetCurrentSpeed(); }

  bool IsListenThisSong = false;  // listen mode: the board plays itself, nothing is scored
  // Consumed-tile thresholds of stars 1 to 3 and crowns 1 to 3, and a sentinel.
  std::array<int32_t, STAR_RECORD_COUNT> starRecords{};
  int32_t currentNumStar = 0;  // stars and crowns of this run, 0 to 6
  SpeedControl speed;

  // ---- Ending, continuing, pausing ----

  // The end of a failure sequence: OnGameOver, then GameOver.
  void ProcessGameOverEvent();
  void StopAutoPlay();
  void PauseGame() { CurrentState = GameState::Paused; }
  void ChangeStatusToGameOver() { CurrentState = GameState::GameOver; }
  // Paid continues left, and not in listen mode.
  bool CanContinue() const;
  // startingPriceToContinue to the power of the continues bought so far plus one.
  int32_t GetPriceForContinuePlaying() const;
  // After a paid continue (afterPausing false: counted, speed dropped) or a return from the
  // background: Continue after CONTINUE_WAIT, and the board's next touch resumes play. The
  // background leaves a run that is over as it is.
  void ContinueGame(bool afterPausing);
  GameState CurrentGameStage() const { return CurrentState; }
  // The run is in play and in sight: the board scrolls and held tiles fill.
  bool BoardScrolls() const {
    return (CurrentState == GameState::Playing || CurrentState == GameState::AutoPlay) &&
           !IsBoardCovered();
  }
  // A popup or a full-screen ad lies over the board: no touch or key reaches it, the run does
  // not start and its clock stands still.
  bool IsBoardCovered() const;

  GameState CurrentState = GameState::Invalid;
  bool isInit = false;
  int32_t numContinue = 0;
  Event<> OnGameOver;  // the run has ended: game over, or listen mode stopped

 protected:
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  bool MadeForCurrentLevel(const SongTileData& record) const;
  void StopTilePreparation();
  Task RunTilePreparation(std::shared_ptr<LevelDataModel> level, ProgressCallback onProgress,
                          CompleteCallback onComplete, ErrorCallback onError);

  const GameConfigModel& Config() const;
  float PlaceAfter(const PlacedTile& prev, const TileData& tile, int32_t& column);
  int32_t PlaceHeight(TileData& tile) const;
  bool DropsDiamond(const TileData& tile) const;
  void ShowScore(int32_t score);
  void ShowCourage();
  bool CheckStar();
  void ShowRecordProgress(int32_t count);
  void ShowRecordFor(RecordView* view, int32_t icons, Tween& hide);
  void HideRecord(RecordView* view, Tween& hide);
  void MeasureTileLength();
  void SetShown(GameObject* object, bool shown);
  Task RunLoadingWait();
  Task RunContinueWait();

  TaskHandle tilePreparation_;
  std::string preparationError_;
  GameBoard* board_ = nullptr;
  GamePlayEffects noEffects_;
  GamePlayEffects* effects_ = &noEffects_;
  const AdsStatus* ads_ = nullptr;
  TaskHandle loadingWait_;
  TaskHandle continueWait_;
  Tween starsHide_;
  Tween crownsHide_;
  Tween endlessHide_;
};

}  // namespace keystride
