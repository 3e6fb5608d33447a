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
#include "gameplay/practice_plan.h"
#include "gameplay/practice_progress.h"
#include "gameplay/run_score.h"
#include "gameplay/speed_control.h"
#include "gameplay/tile_play.h"
#include "gameplay/tile_stream.h"
#include "platform/core/event.h"
#include "platform/time/behaviour.h"
#include "song/level_data_model.h"
#include "song/song_tile_data.h"
#include "song/song_tiles.h"
#include "song/tile_data.h"
#include "song/tile_list.h"

namespace keystride {

class AdsStatus;
class GameBoard;
class Transform;
struct GameConfigModel;

// The run of one song on the main game scene. It holds the level being played, hands the
// song's tiles to the board in an endless stream (TileStream), counts the score (in Counter)
// and the tiles, stars, crowns and continues (RunScore), drops diamond tiles, sets the speed
// (SpeedControl), decides whether a failed run may be continued and at what price, and raises
// OnGameOver. It owns the run's state machine. The board (GameBoard) scrolls, places the views,
// reads touches and detects misses; its tile views tell the run, through TilePlay, when they
// are played. The run's interface (RunHud) shows what the run's events tell it.
//
// Every frame the board first routes touches, then, while the run is Playing or AutoPlay,
// scrolls and recycles at the current speed, so touch handling sees the board before the
// frame's scroll.
class KeystrideGamePlay : public Behaviour, public TilePlay {
 public:
  using ProgressCallback = std::function<void(float)>;
  using CompleteCallback = std::function<void()>;
  using ErrorCallback = std::function<void(const std::string&)>;

  // Real time the tile preparation may hold the main thread before it lets a frame through.
  static constexpr double TILE_PREPARATION_SLICE = 1.0;

  static constexpr int32_t TILE_COLUMN = TileStream::COLUMNS;
  // Triggers of the background animation.
  static constexpr std::string_view TRIGGER_NORMAL = "Reset";
  static constexpr std::string_view TRIGGER_FIRST_STAR = "FirstStar";
  static constexpr std::string_view TRIGGER_FIRST_CROWN = "FirstCrown";
  static constexpr std::string_view TRIGGER_SECOND_CROWN = "SecondCrown";
  static constexpr std::string_view TRIGGER_THIRD_CROWN = "ThirdCrown";
  static constexpr float MINIMUM_TIME_DIFFERENT = TileStream::MINIMUM_TIME_DIFFERENT;
  static constexpr int32_t SONG_RESTART_GAP = TileStream::SONG_RESTART_GAP;
  static constexpr float FIRST_TILE_SPAWN_HEIGHT = TileStream::FIRST_TILE_SPAWN_HEIGHT;
  static constexpr int32_t TILES_PLACED_AT_RESET = 12;
  // The piano's keys follow the stream: every KEY_WINDOW_STEP tiles placed, the keys of the tiles
  // from KEY_WINDOW_BEHIND before the next one (the board's unplayed tiles among them) to
  // KEY_WINDOW_AHEAD after it are kept, the others freed.
  static constexpr int32_t KEY_WINDOW_STEP = 8;
  static constexpr int32_t METRONOME_KEY = 96;  // a practice's click on every beat
  static constexpr int32_t KEY_WINDOW_BEHIND = TILES_PLACED_AT_RESET + KEY_WINDOW_STEP;
  static constexpr int32_t KEY_WINDOW_AHEAD = 2 * KEY_WINDOW_STEP;
  static constexpr int32_t STAR_RECORD_COUNT = RunScore::STAR_RECORD_COUNT;
  static constexpr int32_t MAX_NUM_STAR = RunScore::MAX_NUM_STAR;
  static constexpr float LOADING_WAIT = 0.5f;  // the start tile is not ready before this
  static constexpr float CONTINUE_WAIT = 0.5f;

  KeystrideGamePlay() : speed_(*this, state_) {}

  // ---- Scene hook-up ----

  // The board this run drives; set before Initialize.
  void SetBoard(GameBoard* board) { board_ = board; }
  GameBoard* board() const { return board_; }
  // The scene's animations and particles; none leaves them out.
  void SetEffects(GamePlayEffects* effects) { effects_ = effects ? effects : &noEffects_; }
  // Whether ads are on; none means off. Ads on make the start tile wait longer.
  void SetAdsStatus(const AdsStatus* ads) { ads_ = ads; }
  // Two markers one normal tile apart vertically (the first above); they give the scene length
  // of a tile, and with it the scale of every speed. Without them a tile is 480 units long.
  void SetTileMarks(Transform* upper, Transform* lower) { tileMarks_ = {upper, lower}; }

  // ---- Events, for the run's interface (RunHud) ----

  // The run was reset for a new game of `song`: nothing scored, nothing awarded.
  Event<const SongDataModel&> OnReset;
  // The run started; `listening`: the board plays itself and nothing is scored.
  Event<bool> OnStarted;
  // The score is now `score` after a tile worth `points` (0: a check without points).
  Event<int32_t, int32_t> OnScoreChanged;
  // Star or crown number `count` (1 to 6) was awarded.
  Event<int32_t> OnAward;
  Event<> OnGameOver;  // the run has ended: game over, or listen mode stopped
  // A practice started or ended a pass: its tempo, perhaps raised by the ladder, in percent.
  Event<int32_t> OnPracticeTempo;
  // After a continue or a return from the background, the board waits for a touch to play on.
  Event<> OnWaiting;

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
  // Hands the next tile of the endless stream (TileStream) to the board. From the second pass
  // through the song a diamond tile may come along (configuration: maxDiamondPerGame,
  // diamondChance, scoreToDropDiamond, speedToDropDiamond).
  void GenerateNextTile();

  int32_t TilesGenerated() const { return stream_.Generated(); }  // the next tile's index
  int32_t TilesConsumed() const { return score_.Consumed(); }     // played since the reset
  int32_t DiamondsDropped() const { return stream_.DiamondsDropped(); }
  int32_t TileRowHeight() const { return stream_.TileRowHeight(); }
  const TileStream& Stream() const { return stream_; }

  // ---- Play, score, stars ----

  // Starts the run at the start tile, or resumes it after a continue; in listen mode the board
  // plays itself (AutoPlay) at its target speed.
  void StartGame();
  // Listen mode for this song, until the next reset: the board plays itself, nothing is scored.
  void ListenToSong() { listening_ = true; }
  bool Listening() const override { return listening_; }
  // Practice from the next reset on, until another plan or none is set: the speed holds at the
  // plan's tempo, the section loops, mistakes are counted instead of ending the run, and
  // nothing is scored, awarded or paid.
  void SetPractice(std::optional<PracticePlan> plan) { practicePlan_ = std::move(plan); }
  // The practice under way; null in a normal run.
  const PracticeProgress* Practice() const { return practising_ ? &practice_ : nullptr; }
  // The board stops at each tile until it is played.
  bool WaitsAtTiles() const { return practising_ && practice_.Plan().wait; }
  // A tile that went by unplayed, or a touch of an empty cell, is counted and the run goes on.
  bool ForgivesMistakes() const { return practising_; }
  void TileMissed();
  void TileWaitedFor();
  void WrongTouch();
  // The player (or the bot's time) ends a practice: OnGameOver follows.
  void StopPractice();
  // Where the song's tiles the stream repeats lie: the practice's section, else the song.
  PracticePlan::Span SongSpan() const;
  // Adds the points of a played tile, shows the score and an encouragement, awards the next
  // star or crown when its threshold has been reached and steps the speed up. Nothing happens
  // in listen mode or for negative points.
  void IncreaseAndShowScore(int32_t points);
  void TileFinished() { score_.TileFinished(); }
  // A diamond or a life for the player.
  void ProcessBonusTile(BonusType bonusType);
  // Tiles still to play before record `currentStar` (0 to 6), -1 outside that range.
  int32_t GetNumTileTillNextStar(int32_t currentStar) const {
    return score_.TilesTillRecord(currentStar);
  }
  float GetSpeedRatio() const { return speed_.GetSpeedRatio(); }
  float GetCurrentSpeed() const { return speed_.GetCurrentSpeed(); }
  // The speed's table, limits and the change under way.
  const SpeedControl& Speed() const { return speed_; }
  // Holds the board at `unitsPerSecond` and the tiles' touch areas at speed ratio `ratio` until
  // the next reset or practice pass; a change that runs ends and nothing climbs past the held
  // speed. Held at 0 the board stands still, so touches land where they are aimed.
  void HoldSpeed(float unitsPerSecond, float ratio) { speed_.Hold(unitsPerSecond, ratio); }
  // Moves record `record` (0 to 6) to `tiles` tiles from now, for this run only.
  void SetTilesTillRecord(int32_t record, int32_t tiles) {
    score_.SetTilesTillRecord(record, tiles);
  }
  // Consumed-tile thresholds of stars 1 to 3 and crowns 1 to 3, and a sentinel.
  const RunScore::Thresholds& StarRecords() const { return score_.Records(); }
  int32_t CurrentNumStar() const { return score_.Stars(); }  // stars and crowns, 0 to 6
  const RunScore& Score() const { return score_; }

  // ---- TilePlay: what the tile views tell the run ----

  float SpeedRatio() const override { return speed_.GetSpeedRatio(); }
  // Sounds the tile, counts it as played and scores its first point.
  void TilePlayed(const TileData* tile, float volume) override;
  void LongTileCompleted(int32_t points) override { IncreaseAndShowScore(points); }
  void BonusTaken(BonusType bonusType) override;
  void StartPressed() override;

  // ---- Ending, continuing, pausing ----

  // The end of a failure sequence: OnGameOver, then GameOver.
  void ProcessGameOverEvent();
  void StopAutoPlay();
  void PauseGame() { state_ = GameState::Paused; }
  void ChangeStatusToGameOver() { state_ = GameState::GameOver; }
  // Paid continues left, and not in listen mode.
  bool CanContinue() const;
  // startingPriceToContinue to the power of the continues bought so far plus one.
  int32_t GetPriceForContinuePlaying() const;
  // After a paid continue (afterPausing false: counted, speed dropped) or a return from the
  // background: Continue after CONTINUE_WAIT, and the board's next touch resumes play. The
  // background leaves a run that is over as it is, and a run not yet started not started.
  void ContinueGame(bool afterPausing);
  int32_t Continues() const { return score_.Continues(); }
  GameState CurrentGameStage() const { return state_; }
  // The run is in play and in sight: the board scrolls and held tiles fill.
  bool BoardScrolls() const override {
    return (state_ == GameState::Playing || state_ == GameState::AutoPlay) && !IsBoardCovered();
  }
  // A popup or a full-screen ad lies over the board: no touch or key reaches it, the run does
  // not start and its clock stands still.
  bool IsBoardCovered() const;
  // Leaving the board ends a scored run under way as its result would, so nothing it earned is
  // lost; a run already recorded is not counted again.
  void EndOpenRun();

 protected:
  void Update() override;
  // Going to the background keeps what an open run has earned; quitting ends it as its result.
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  // A scored run under way (playing, paused, waiting for a touch, or in its continue offer):
  // started, neither listened nor practised.
  bool HasOpenRun() const;
  void UseSongKeys() const;
  bool MadeForCurrentLevel(const SongTileData& record) const;
  void StopTilePreparation();
  Task RunTilePreparation(std::shared_ptr<LevelDataModel> level, ProgressCallback onProgress,
                          CompleteCallback onComplete, ErrorCallback onError);

  const GameConfigModel& Config() const;
  void ShowRecordProgress(int32_t count);
  void MeasureTileLength();
  Task RunLoadingWait();
  Task RunContinueWait();
  void StartPractice();
  void TakePracticeStep(PracticeProgress::Step step);
  Task RunMetronome();
  void SoundTile(const TileData& tile, float volume);

  GameState state_ = GameState::Invalid;
  SpeedControl speed_;
  TaskHandle tilePreparation_;
  std::string preparationError_;
  GameBoard* board_ = nullptr;
  GamePlayEffects noEffects_;
  GamePlayEffects* effects_ = &noEffects_;
  const AdsStatus* ads_ = nullptr;
  std::array<Transform*, 2> tileMarks_{};
  int32_t normalTileHeight_ = 480;
  TileStream stream_;
  RunScore score_;
  bool listening_ = false;
  std::optional<PracticePlan> practicePlan_;
  PracticeProgress practice_;
  bool practising_ = false;
  TaskHandle metronome_;
  bool isInit_ = false;
  // The application went to the background before the start tile was pressed.
  bool resumeNotStarted_ = false;
  TaskHandle loadingWait_;
  TaskHandle continueWait_;
};

}  // namespace keystride
