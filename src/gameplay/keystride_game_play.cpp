/*
 * Runs one song from level hand-off to game over. SetLevelData comes first, then PrepareTileData
 * or SetTilesData fills listTilesData, and PrepareNewGame resets the run and places the first
 * tiles; StartPressed sets it going. Played tiles come back through TilePlayed, which counts them
 * in score_, and the stars reached there drive speed_ and the effects. A practice takes the same
 * path but holds the speed and skips the score. Waits and long work are coroutine tasks whose
 * handles are kept, so that a newer request can stop the older one.
 */
#include "gameplay/keystride_game_play.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "achievements/achievement_helper.h"
#include "core/analytics_helper.h"
#include "core/game_config_model.h"
#include "core/game_manager.h"
#include "core/profile_helper.h"
#include "gameplay/ads_status.h"
#include "gameplay/counter.h"
#include "gameplay/game_board.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/run_result.h"
#include "gameplay/tile_melody.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/net/network.h"
#include "platform/ui/ui_event_system.h"
#include "song/midi_player.h"
#include "song/song_tiles.h"
#include "song/tile_preparer.h"

namespace keystride {

// ---- Scene hook-up ----

void KeystrideGamePlay::Initialize() {
  // The flag is set even when there is no board, so a board given after the first call is not set
  // up here.
  if (isInit_) return;
  isInit_ = true;
  if (board_) board_->Setup(*this);
}

const GameConfigModel& KeystrideGamePlay::Config() const {
  // Being static, it outlives the call, so the returned reference stays valid.
  static const GameConfigModel none;  // no configuration: no continue, no diamond
  const auto& configs = GameManager::Instance().GameConfigs();
  return configs ? *configs : none;
}

// ---- Level hand-off ----

void KeystrideGamePlay::SetLevelData(std::shared_ptr<LevelDataModel> level,
                                     const ErrorCallback& onError) {
  // Stopped before the level changes; otherwise the old task would later put the previous song's
  // tiles into listTilesData.
  StopTilePreparation();
  if (!level || !level->songData) {
    currentLevelData = nullptr;
    listTilesData.clear();
    if (onError) onError("the level has no song record");
    return;
  }
  // An accepted level leaves listTilesData as it was, so PrepareTileData or SetTilesData has to
  // follow before a new game. The argument is moved from here; read the level through
  // currentLevelData below.
  currentLevelData = std::move(level);
  ticksPerTile = currentLevelData->songData->tickPerTile;
  denominator = currentLevelData->denominator;
  const SongTiles::TickLimits limits = SongTiles::Limits(ticksPerTile, tickTolerance);
  minTickPerTile = limits.minTickPerTile;
  maxTickPerTile = limits.maxTickPerTile;
}

// ---- Tile preparation ----

void KeystrideGamePlay::PrepareTileData(ProgressCallback onProgress, CompleteCallback onComplete,
                                        ErrorCallback givenOnError) {
  StopTilePreparation();
  listTilesData.clear();
  preparationError_.clear();
  // Wrapping the caller's handler records the reason in preparationError_ for immediate failures
  // and for those the task reports frames later, even when the caller gave no handler.
  ErrorCallback onError = [this, givenOnError](const std::string& reason) {
    preparationError_ = reason;
    if (givenOnError) givenOnError(reason);
  };
  std::string problem;
  if (!currentLevelData || !currentLevelData->songData) {
    problem = "no level to prepare tiles for";
  } else if (ticksPerTile <= 0) {
    // The run measures long tiles in tiles of this length.
    problem = "tickPerTile must be positive, the song gives " + std::to_string(ticksPerTile);
  }
  if (!problem.empty()) {
    onError(problem);
    return;
  }
  // With a cache hit onComplete runs before this method returns, and onProgress is not called at
  // all.
  if (auto cached = SongTiles::Cached(*currentLevelData->songData)) {
    listTilesData = std::move(*cached);
    if (onComplete) onComplete();
    return;
  }
  // The task gets its own shared_ptr to the level, so the level stays alive across the task's
  // pauses even if currentLevelData is replaced.
  tilePreparation_ = StartTask(RunTilePreparation(currentLevelData, std::move(onProgress),
                                                  std::move(onComplete), std::move(onError)));
}

Task KeystrideGamePlay::RunTilePreparation(std::shared_ptr<LevelDataModel> level,
                                           ProgressCallback onProgress, CompleteCallback onComplete,
                                           ErrorCallback onError) {
  // Lives in the coroutine frame, so Prepare can fill it by reference over many frames.
  // listTilesData is not touched until the work has succeeded.
  SongTiles::Outcome outcome;
  co_await SongTiles::Prepare(engine().clock(), *level, {minTickPerTile, maxTickPerTile},
                              TILE_PREPARATION_SLICE, std::move(onProgress), outcome);
  if (!outcome.error.empty()) {
    // The handle is cleared before the callback: a handler that starts another preparation then
    // neither stops this task from within nor has its new handle wiped afterwards.
    tilePreparation_ = {};
    if (onError) onError(outcome.error);
    co_return;
  }
  listTilesData = std::move(outcome.tiles);
  // The tiles are already in place during this extra frame, but a stop in it still keeps
  // onComplete from being called.
  co_await NextFrame();
  tilePreparation_ = {};
  if (onComplete) onComplete();
}

void KeystrideGamePlay::SetTilesData(std::optional<SongTileData> record,
                                     const ErrorCallback& onError) {
  // A missing or mismatched record is passed over without calling onError; only a bad tickPerTile
  // is reported.
  if (!record || !MadeForCurrentLevel(*record)) return;
  if (const int32_t ticks = record->songDataModel->tickPerTile; ticks <= 0) {
    if (onError) {
      onError("tickPerTile must be positive, the ready-made tiles give " + std::to_string(ticks));
    }
    return;
  }
  // Comes after the checks, so a refused record leaves a running preparation alone, and before the
  // new tiles are stored, so that preparation cannot overwrite them.
  StopTilePreparation();
  listTilesData = std::move(record->titledata);
  ticksPerTile = record->songDataModel->tickPerTile;
  SongTiles::WriteTempo(*currentLevelData, record->BPM, record->tickPerQuarterNote,
                        record->denominator);
  denominator = record->denominator;
}

int32_t KeystrideGamePlay::AddConcurrentMidiDataByTick(TileList& tiles,
                                                       const std::vector<NoteData>& playbackData,
                                                       int32_t tickAppear, int32_t tickEnd,
                                                       int32_t startSearchIndex) {
  return TilePreparer::AddConcurrentMidiDataByTick(tiles, playbackData, tickAppear, tickEnd,
                                                   startSearchIndex);
}

// Also proves that a level with a song is present, which SetTilesData relies on when it
// dereferences currentLevelData.
bool KeystrideGamePlay::MadeForCurrentLevel(const SongTileData& record) const {
  return currentLevelData && currentLevelData->songData &&
         SongTiles::MadeFor(record, *currentLevelData->songData);
}

void KeystrideGamePlay::StopTilePreparation() {
  if (tilePreparation_) StopTask(tilePreparation_);
  tilePreparation_ = {};
}

// ---- New game and the tile stream ----

void KeystrideGamePlay::PrepareNewGame() {
  // The reset goes first because UseSongKeys reads practising_ and the stream's position, and both
  // are set there. The keys are requested before the tiles that need them are placed.
  ResetGame();
  UseSongKeys();
  for (int32_t i = 0; i < TILES_PLACED_AT_RESET; ++i) GenerateNextTile();
  if (loadingWait_) StopTask(loadingWait_);
  loadingWait_ = StartTask(RunLoadingWait());
}

// The piano keeps only the keys of the tiles around the stream's place in the song: those that
// may still be on the board and the next ones, decoded while they scroll in. A long song never
// has every key it sounds decoded at once.
void KeystrideGamePlay::UseSongKeys() const {
  std::set<int32_t> keys{InGameUIController::PIANO_NOTE_GAME_OVER};
  if (practising_) keys.insert(METRONOME_KEY);
  const auto count = static_cast<int32_t>(listTilesData.size());
  const int32_t next = stream_.Generated();  // its place in the endless stream
  const int32_t first = std::max(0, next - KEY_WINDOW_BEHIND);
  // The second condition limits the window to one pass through the song. With 30 tiles and next at
  // 40, first is 20 and i runs from 20 to 49, which i % count maps to tiles 20 to 29 and then 0 to
  // 19. An empty list ends the loop before the modulo could divide by zero.
  for (int32_t i = first; i < next + KEY_WINDOW_AHEAD && i - first < count; ++i) {
    for (const NoteData& note : listTilesData[static_cast<size_t>(i % count)].notes) {
      keys.insert(note.nodeID);
    }
  }
  const std::vector<int32_t> list(keys.begin(), keys.end());
  MidiPlayer::Instance().UseKeys(list);
}

Task KeystrideGamePlay::RunLoadingWait() {
  if (board_) board_->SetStartTileLoading(true);
  co_await Seconds(LOADING_WAIT);
  // Checked only after the first half second, so ads or a network that become available meanwhile
  // still count. The start tile then loads for 1 second in all instead of 0.5.
  if (ads_ && ads_->isAdsEnabled() && engine().Service<Network>().IsReachable()) {
    co_await Seconds(LOADING_WAIT);
  }
  if (board_) board_->SetStartTileLoading(false);
  loadingWait_ = {};
}

void KeystrideGamePlay::ResetGame() {
  Counter::Clear();
  speed_.Stop();
  // The reset ends listen mode, so ListenToSong has to be called after PrepareNewGame and before
  // the start tile is pressed.
  listening_ = false;
  SongDataModel& song = *currentLevelData->songData;
  speed_.PrepareSpeedTableNotes(song, GameManager::Instance().GameConfigs().get());
  score_.Reset(GetTotalTitles());
  Counter::Count(Counter::KeyScore, 0);
  effects_->SetBackgroundTrigger(TRIGGER_NORMAL);
  effects_->SetBubbles(false);
  effects_->SetSnow(false);
  // The order matters from here: the tile length is measured before SetUp, the stream takes its
  // base speed after SetUp, and StartPractice puts its hold on the speed last.
  MeasureTileLength();
  speed_.SetUp(*currentLevelData, ticksPerTile, denominator, normalTileHeight_,
               listTilesData.size());
  stream_.Reset(normalTileHeight_, ticksPerTile, speed_.BaseLocalRunSpeed());
  StartPractice();
  state_ = GameState::Initialized;
  resumeNotStarted_ = false;
  OnReset.Raise(song);
  if (board_) board_->ResetForNewGame();
}

void KeystrideGamePlay::MeasureTileLength() {
  // Without both marks the tile length held by speed_ is left unchanged.
  if (!tileMarks_[0] || !tileMarks_[1]) return;
  // Upper minus lower, so the length is positive: marks at y 900 and 420 give 480.
  speed_.SetTileLength(tileMarks_[0]->position().y - tileMarks_[1]->position().y);
}

PracticePlan::Span KeystrideGamePlay::SongSpan() const {
  // Uses the plan under way, not practicePlan_, which may already hold a plan meant for the next
  // reset.
  if (practising_) return practice_.Plan().Bounds(GetTotalTitles());
  return {0, GetTotalTitles()};
}

void KeystrideGamePlay::GenerateNextTile() {
  if (listTilesData.empty() || !board_) return;
  const PracticePlan::Span span = SongSpan();
  const int32_t count = span.count;
  // The stream's index counts from the start of the span: with first 8 and count 4, index 3 picks
  // tile 11. The tile is taken by reference because its score is written back into listTilesData
  // below.
  TileData& tile = listTilesData[static_cast<size_t>(span.first + stream_.NextSongIndex(count))];
  std::optional<PlacedTile> prev;
  // A later tile is placed against the one before it; the board warns when it has none.
  if (stream_.Generated() > 0) prev = board_->GetLastNoteGenerate();
  const GameConfigModel& config = Config();
  DiamondOdds odds;
  // The tiles placed during a reset see the state Initialized, so this is false for them.
  odds.playing = state_ == GameState::Playing && !practising_;  // practice earns nothing
  odds.speed = speed_.GetCurrentSpeed();
  odds.score = Counter::GetQuantity(Counter::KeyScore);
  odds.maxPerGame = config.maxDiamondPerGame;
  odds.chance = config.diamondChance;
  odds.minScore = config.scoreToDropDiamond;
  odds.minSpeed = config.speedToDropDiamond;
  const std::optional<TilePlacement> placed =
      stream_.Next(tile, count, prev, odds, engine().random());
  // The stream may give no placement; the board then gets no tile from this call.
  if (!placed) return;
  // Each refresh reaches 16 tiles ahead but comes every 8, so keys are requested well before their
  // tiles are placed. At 24 the window is tiles 4 to 39, and the next refresh at 32 moves it to 12
  // to 47.
  if (stream_.Generated() % KEY_WINDOW_STEP == 0) UseSongKeys();
  tile.score = placed->score;  // the points go into the shared record
  board_->CreateNewNote(tile, {0, placed->spawnY, 0}, placed->index, placed->column, placed->height,
                        placed->diamond, BonusType::Diamond);
}

// ---- Play, score, stars ----

void KeystrideGamePlay::StartGame() {
  // Listen mode scores nothing, so ShowRecordProgress never gets to run; the bubbles, snow and
  // crown background are switched on here instead.
  if (listening_) {
    effects_->SetBubbles(true);
    effects_->SetBackgroundTrigger(TRIGGER_SECOND_CROWN);
    effects_->SetSnow(true);
    state_ = GameState::AutoPlay;
    speed_.JumpToTarget();
  } else {
    state_ = GameState::Playing;
    if (board_) board_->SetGameStarted(true);
  }
  OnStarted.Raise(listening_);
}

void KeystrideGamePlay::IncreaseAndShowScore(int32_t points) {
  // Zero points pass on purpose: the score event is raised and the award check still runs. A long
  // tile can come here twice, with 1 point from TilePlayed and more from LongTileCompleted, though
  // it is counted as consumed once.
  if (listening_ || practising_ || points < 0) return;
  effects_->PlayScorePulse();
  OnScoreChanged.Raise(Counter::Count(Counter::KeyScore, points), points);
  const bool awarded = score_.CheckAward();
  if (awarded) {
    Counter::Count(Counter::KeyStar, 1);
    ShowRecordProgress(score_.Stars());
  }
  // A star or crown reached while a speed change runs still starts its own step.
  speed_.TryIncreaseSpeed(score_.Stars(), awarded, score_.Consumed());
}

void KeystrideGamePlay::ShowRecordProgress(int32_t count) {
  // Counts 1 to 3 are stars and 4 to 6 crowns. The effects build on each other: 3 only raises the
  // bubble limit because 2 has already turned the bubbles on. Other counts change no effect, but
  // OnAward is still raised for them.
  switch (count) {
    case 1:
      effects_->SetBackgroundTrigger(TRIGGER_FIRST_STAR);
      break;
    case 2:
      effects_->SetBubbleLimit(10);
      effects_->SetBubbles(true);
      break;
    case 3:
      effects_->SetBubbleLimit(50);
      break;
    case 4:
      effects_->SetBackgroundTrigger(TRIGGER_FIRST_CROWN);
      effects_->SetSnow(true);
      break;
    case 5:
      effects_->SetBackgroundTrigger(TRIGGER_SECOND_CROWN);
      break;
    case 6:
      effects_->SetBackgroundTrigger(TRIGGER_THIRD_CROWN);
      break;
    default:
      break;
  }
  OnAward.Raise(count);
}

// The item goes into the profile at once, so it does not depend on how the run ends.
void KeystrideGamePlay::ProcessBonusTile(BonusType bonusType) {
  ProfileHelper& profile = ProfileHelper::Instance();
  switch (bonusType) {
    case BonusType::Diamond:
      profile.SetCurrentDiamond(profile.CurrentDiamond() + 1);
      break;
    case BonusType::Life:
      profile.SetCurrentLife(profile.CurrentLife() + 1);
      break;
  }
}

// ---- TilePlay ----

void KeystrideGamePlay::TilePlayed(const TileData* tile, float volume) {
  // A null tile makes no sound but is still counted and scored.
  if (tile) SoundTile(*tile, volume);
  // Counted first, so that the star check of the score change sees this tile.
  TileFinished();
  // A practice stops here, before the score and the achievement. The step returned may raise the
  // tempo or end the practice.
  if (practising_) return TakePracticeStep(practice_.TilePlayed());
  IncreaseAndShowScore(1);
  AchievementHelper::Instance().LogAchievement("totalNoteHit");
}

void KeystrideGamePlay::SoundTile(const TileData& tile, float volume) {
  MidiPlayer& player = MidiPlayer::Instance();
  if (!practising_ || practice_.Plan().accompaniment || !currentLevelData) {
    player.PlayPianoNotes(tile.notes, GetSpeedRatio(), true, tile.soundDelay, volume);
    return;
  }
  // Without the accompaniment only the melody keys of the tile sound.
  const std::vector<int> keys = TileMelody::KeysOf(currentLevelData->noteData, tile);
  std::vector<NoteData> melody;
  // Filtering the tile's own notes keeps their order and timing: notes 48, 60 and 64 with melody
  // key 64 leave just 64. A tile without melody keys passes an empty list but is still counted by
  // TilePlayed.
  for (const NoteData& note : tile.notes) {
    if (std::find(keys.begin(), keys.end(), note.nodeID) != keys.end()) melody.push_back(note);
  }
  player.PlayPianoNotes(melody, GetSpeedRatio(), true, tile.soundDelay, volume);
}

// ---- Practice ----

void KeystrideGamePlay::StartPractice() {
  // The metronome loops without end by itself, so one left from the last practice is stopped here.
  // Its handle must also be emptied, since StartPressed starts a new one only when there is none.
  if (metronome_) StopTask(metronome_);
  metronome_ = {};
  // Fixed here for the whole run; SetPractice changes only practicePlan_, which is not looked at
  // again until the next reset.
  practising_ = practicePlan_.has_value();
  if (!practising_) return;
  const PracticePlan::Span span = practicePlan_->Bounds(GetTotalTitles());
  // Start must come before HoldAt, which reads the tempo from practice_.
  practice_.Start(*practicePlan_, span.count, practicePlan_->WholeSong(GetTotalTitles()));
  speed_.HoldAt(PracticePlan::SpeedFactor(practice_.Tempo()));
}

void KeystrideGamePlay::TileMissed() {
  if (practising_) TakePracticeStep(practice_.TileMissed());
}

void KeystrideGamePlay::TileWaitedFor() {
  // Unlike a miss, a wait yields no step, so it can neither change the tempo nor end the practice.
  if (practising_) practice_.TileWaitedFor();
}

void KeystrideGamePlay::WrongTouch() {
  if (practising_) practice_.WrongTouch();
}

void KeystrideGamePlay::TakePracticeStep(PracticeProgress::Step step) {
  // Both parts of a step are handled, so a tempo change in the last step is still announced before
  // the practice stops.
  if (step.tempoChanged) {
    speed_.HoldAt(PracticePlan::SpeedFactor(practice_.Tempo()));
    OnPracticeTempo.Raise(practice_.Tempo());
  }
  if (step.finished) StopPractice();
}

void KeystrideGamePlay::StopPractice() {
  // The state check keeps a second call from raising OnGameOver again for the same practice.
  if (!practising_ || state_ == GameState::GameOver) return;
  if (metronome_) StopTask(metronome_);
  metronome_ = {};
  if (board_) board_->SetGameStarted(false);
  ProcessGameOverEvent();
}

// A click on every beat of the song's time signature, at the tempo played.
Task KeystrideGamePlay::RunMetronome() {
  constexpr float kClickVolume = 0.35f;
  const float bpm = currentLevelData ? currentLevelData->BPM : 0;
  while (true) {
    // Worked out anew for each beat, so a tempo raised by the practice is heard from the next beat
    // on.
    const float rate = PracticePlan::PlaybackRate(practice_.Tempo(), speed_.SpeedModifier());
    const float beat = PracticePlan::BeatSeconds(bpm, denominator, rate);
    // Without a usable beat length the task ends instead of looping with no real wait.
    if (beat <= 0) co_return;
    // Outside Playing the loop keeps its time silently, so the clicks return by themselves when
    // play resumes.
    if (state_ == GameState::Playing)
      MidiPlayer::Instance().PlayPianoNote(METRONOME_KEY, kClickVolume);
    co_await Seconds(beat);
  }
}

void KeystrideGamePlay::BonusTaken(BonusType bonusType) {
  ProcessBonusTile(bonusType);
  AchievementHelper::Instance().LogAchievement("pickDiamondInGame");
}

void KeystrideGamePlay::StartPressed() {
  // Practices are left out of the song-start statistics.
  if (currentLevelData && currentLevelData->songData && !practising_) {
    AnalyticsHelper::Instance().LogSongstart(currentLevelData->songData->name);
  }
  // StartGame comes first because the metronome clicks only in the Playing state.
  StartGame();
  if (practising_) OnPracticeTempo.Raise(practice_.Tempo());
  // The handle check keeps a repeated press from starting a second metronome over the first.
  if (practising_ && practice_.Plan().metronome && !metronome_) {
    metronome_ = StartTask(RunMetronome());
  }
}

// ---- Ending, continuing, pausing ----

void KeystrideGamePlay::ProcessGameOverEvent() {
  // Handlers run before the change of state, so after a failed run they still see the state it
  // ended in.
  OnGameOver.Raise();
  state_ = GameState::GameOver;
}

void KeystrideGamePlay::StopAutoPlay() {
  // Set ahead of the event here, so OnGameOver handlers see GameOver instead of AutoPlay.
  state_ = GameState::GameOver;
  ProcessGameOverEvent();
}

bool KeystrideGamePlay::CanContinue() const {
  return state_ != GameState::AutoPlay && !practising_ &&
         score_.ContinuesLeft(Config().maxContinuePerGame);
}

int32_t KeystrideGamePlay::GetPriceForContinuePlaying() const {
  return score_.NextContinuePrice(Config().startingPriceToContinue);
}

void KeystrideGamePlay::ContinueGame(bool afterPausing) {
  // Only a paid continue counts towards the limit and the next price and lowers the speed; a
  // return from the background leaves both alone.
  if (!afterPausing) {
    score_.ContinueBought();
    speed_.DropAfterContinue();
  }
  // A wait already running is replaced, so two quick requests raise OnWaiting once, timed from the
  // later one.
  if (continueWait_) StopTask(continueWait_);
  continueWait_ = StartTask(RunContinueWait());
}

Task KeystrideGamePlay::RunContinueWait() {
  co_await Seconds(CONTINUE_WAIT);
  // Until this point the state stays GameOver or Paused, so the board does not scroll during the
  // wait.
  state_ = GameState::Continue;
  // Emptied before the event, so a handler that calls ContinueGame does not stop this task from
  // within or lose its new handle.
  continueWait_ = {};
  OnWaiting.Raise();
}

bool KeystrideGamePlay::IsBoardCovered() const {
  const auto* ui = engine().FindService<UIEventSystem>();
  // Without a UI event system the board counts as uncovered.
  return ui && ui->IsCovered(gameObject());
}

void KeystrideGamePlay::Update() {
  if (!board_ || IsBoardCovered()) return;
  board_->OnProcessInputControl();
  // Asked after the touches are handled, so a touch that starts or ends the run decides this same
  // frame's scroll.
  if (BoardScrolls()) board_->ProcessUpdate(speed_.GetCurrentSpeed());
}

bool KeystrideGamePlay::HasOpenRun() const {
  // These checks also let EndOpenRun and OnApplicationPause dereference the level's song without
  // testing it again.
  if (listening_ || practising_ || !currentLevelData || !currentLevelData->songData) return false;
  switch (state_) {
    case GameState::Playing:
    case GameState::Continue:
    case GameState::GameOver:
      return true;
    case GameState::Paused:
      // Paused alone does not tell whether the start tile was ever pressed; the flag does.
      return !resumeNotStarted_;
    default:
      return false;
  }
}

void KeystrideGamePlay::EndOpenRun() {
  if (HasOpenRun()) engine().Service<RunResult>().Record(currentLevelData->songData.get());
}

void KeystrideGamePlay::OnApplicationQuit() {
  EndOpenRun();
}

// A return from the background passes to Continue, except after a game over: then the run
// stays over, and the continue offer decides whether it goes on. A run that had not started
// (the start tile still to press) returns to that state.
void KeystrideGamePlay::OnApplicationPause(bool paused) {
  // Done before PauseGame, while state_ still tells whether a run is open; Initialized, for
  // example, keeps nothing.
  if (paused && HasOpenRun()) engine().Service<RunResult>().Keep(*currentLevelData->songData);
  if (state_ == GameState::GameOver) return;
  if (paused) {
    // A second pause in a row must not reach the next line: state_ is Paused by then, so the flag
    // would turn false and a run that had not started would come back as Continue.
    if (state_ == GameState::Paused) return;
    resumeNotStarted_ = state_ == GameState::Initialized;
    PauseGame();
    return;
  }
  if (state_ == GameState::Paused && resumeNotStarted_) {
    resumeNotStarted_ = false;
    state_ = GameState::Initialized;
    return;
  }
  // A run paused while Playing comes through here: it stays Paused for CONTINUE_WAIT, then turns
  // to Continue and OnWaiting is raised.
  ContinueGame(true);
}

}  // namespace keystride
