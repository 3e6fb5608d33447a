#include "gameplay/keystride_game_play.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/game_config_model.h"
#include "core/game_manager.h"
#include "core/high_score_manager.h"
#include "core/profile_helper.h"
#include "gameplay/ads_status.h"
#include "gameplay/counter.h"
#include "gameplay/game_board.h"
#include "gameplay/info_tile.h"
#include "gameplay/record_view.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/net/network.h"
#include "platform/render/label.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/ui_event_system.h"
#include "song/song_tiles.h"
#include "song/tile_preparer.h"

namespace keystride {

// ---- Scene hook-up ----

void KeystrideGamePlay::Initialize() {
  if (isInit) return;
  isInit = true;
  if (board_) board_->Setup(*this);
}

const GameConfigModel& KeystrideGamePlay::Config() const {
  static const GameConfigModel none;  // no configuration: no continue, no diamond
  const auto& configs = GameManager::Instance().GameConfigs();
  return configs ? *configs : none;
}

void KeystrideGamePlay::SetShown(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// ---- Level hand-off ----

void KeystrideGamePlay::SetLevelData(std::shared_ptr<LevelDataModel> level,
                                     const ErrorCallback& onError) {
  StopTilePreparation();
  if (!level || !level->songData) {
    currentLevelData = nullptr;
    listTilesData.clear();
    if (onError) onError("the level has no song record");
    return;
  }
  currentLevelData = std::move(level);
  ticksPerTile = currentLevelData->songData->tickPerTile;
  denominator = currentLevelData->denominator;
  speed.speedModifier = currentLevelData->songData->speedModifier;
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
  if (auto cached = SongTiles::Cached(*currentLevelData->songData)) {
    listTilesData = std::move(*cached);
    if (onComplete) onComplete();
    return;
  }
  tilePreparation_ = StartTask(RunTilePreparation(currentLevelData, std::move(onProgress),
                                                  std::move(onComplete), std::move(onError)));
}

Task KeystrideGamePlay::RunTilePreparation(std::shared_ptr<LevelDataModel> level,
                                           ProgressCallback onProgress, CompleteCallback onComplete,
                                           ErrorCallback onError) {
  SongTiles::Outcome outcome;
  co_await SongTiles::Prepare(engine().clock(), *level, {minTickPerTile, maxTickPerTile},
                              TILE_PREPARATION_SLICE, std::move(onProgress), outcome);
  if (!outcome.error.empty()) {
    tilePreparation_ = {};
    if (onError) onError(outcome.error);
    co_return;
  }
  listTilesData = std::move(outcome.tiles);
  co_await NextFrame();
  tilePreparation_ = {};
  if (onComplete) onComplete();
}

void KeystrideGamePlay::SetTilesData(std::optional<SongTileData> record,
                                     const ErrorCallback& onError) {
  if (!record || !MadeForCurrentLevel(*record)) return;
  if (const int32_t ticks = record->songDataModel->tickPerTile; ticks <= 0) {
    if (onError) {
      onError("tickPerTile must be positive, the ready-made tiles give " + std::to_string(ticks));
    }
    return;
  }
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
  ResetGame();
  for (int32_t i = 0; i < TILES_PLACED_AT_RESET; ++i) GenerateNextTile();
  if (loadingWait_) StopTask(loadingWait_);
  loadingWait_ = StartTask(RunLoadingWait());
}

Task KeystrideGamePlay::RunLoadingWait() {
  if (board_) board_->SetStartTileLoading(true);
  co_await Seconds(LOADING_WAIT);
  if (ads_ && ads_->isAdsEnabled() && engine().Service<Network>().IsReachable()) {
    co_await Seconds(LOADING_WAIT);
  }
  if (board_) board_->SetStartTileLoading(false);
  loadingWait_ = {};
}

void KeystrideGamePlay::ResetGame() {
  Counter::Clear();
  speed.Stop();
  IsListenThisSong = false;
  SetShown(_objStopAutoPlay.Get(), false);
  if (_txtScoreDisplay) SetShown(&_txtScoreDisplay->gameObject(), true);
  SongDataModel& song = *currentLevelData->songData;
  speed.PrepareSpeedTableNotes(song, GameManager::Instance().GameConfigs().get());
  HideRecord(_recordviewCrowns.Get(), crownsHide_);
  HideRecord(_recordviewStars.Get(), starsHide_);
  _tileRowHeight = _normalTileHeightScreenRatio169;
  currentNumStar = 0;
  const int32_t n = GetTotalTitles();
  const int32_t third = n / 3;
  // The sentinel is never reached; it only has to stay within range for long songs.
  const auto sentinel = static_cast<int32_t>(
      std::min<int64_t>(int64_t{100000} * n, std::numeric_limits<int32_t>::max()));
  starRecords = {third, 2 * third, n, 4 * third, 2 * n, 3 * n, sentinel};
  ShowScore(Counter::Count(Counter::KeyScore, 0));
  numContinue = 0;
  diamondDropped = 0;
  effects_->SetBackgroundTrigger(TRIGGER_NORMAL);
  effects_->SetBubbles(false);
  effects_->SetSnow(false);
  if (_infoTile) {
    _infoTile->SetSongInfo(
        song.name, HighScoreManager::Instance().GetHighScore(song.storeID, ScoreType::Score));
  }
  numTileGenerated = 0;
  lastDualTileIndex = -1;
  numTileConsumed = 0;
  MeasureTileLength();
  speed.SetUp(*currentLevelData, ticksPerTile, denominator, _tileRowHeight, listTilesData.size());
  CurrentState = GameState::Initialized;
  SetShown(_tilesContainer.Get(), true);
  if (board_) board_->ResetForNewGame();
}

void KeystrideGamePlay::MeasureTileLength() {
  if (!_tileMarkArray[0] || !_tileMarkArray[1]) return;
  speed._tileLengthInUnit = _tileMarkArray[0]->position().y - _tileMarkArray[1]->position().y;
}

void KeystrideGamePlay::GenerateNextTile() {
  if (listTilesData.empty() || !board_) return;
  if (numTileGenerated < 0) numTileGenerated = 0;
  const int32_t index = numTileGenerated % GetTotalTitles();
  zz_rest_distance = index == 0 && numTileGenerated != 0 ? SONG_RESTART_GAP : 0;
  TileData& tile = listTilesData[index];
  Vector3 spawn{0, FIRST_TILE_SPAWN_HEIGHT, 0};
  int32_t column = 0;
  if (numTileGenerated != 0) {
    // A later tile is placed against the one before it; the board warns when it has none.
    std::optional<PlacedTile> prev = board_->GetLastNoteGenerate();
    if (!prev) return;
    spawn.y = PlaceAfter(*prev, tile, column);
  }
  lastGeneratedTileColumn = column;
  const int32_t height = PlaceHeight(tile);
  const bool diamond = DropsDiamond(tile);
  if (diamond) ++diamondDropped;
  board_->CreateNewNote(tile, spawn, numTileGenerated, column, height, diamond, BonusType::Diamond);
  ++numTileGenerated;
}

// Chooses the column of a tile that follows `prev` and returns its spawn height.
float KeystrideGamePlay::PlaceAfter(const PlacedTile& prev, const TileData& tile, int32_t& column) {
  const bool prevDual = prev.data->subType == TileType::Dual;
  const bool dual = tile.subType == TileType::Dual;
  const auto rest = static_cast<float>(zz_rest_distance);
  if (prevDual && dual && numTileGenerated - lastDualTileIndex >= 2) {
    // The second tile of a chord: the same row, two columns away.
    lastDualTileIndex = numTileGenerated;
    column = (lastGeneratedTileColumn + 2) % TILE_COLUMN;
    return prev.y - GameBoard::FixStartHeight + rest;
  }
  if (dual || prevDual) {
    column = (lastGeneratedTileColumn + 1) % TILE_COLUMN;
  } else {
    Random& random = engine().random();
    column = random.Range(0, TILE_COLUMN);
    if (column == lastGeneratedTileColumn) column = (column + random.Range(1, 3)) % TILE_COLUMN;
  }
  float y = prev.y + prev.height - GameBoard::FixStartHeight + rest;
  const float prevEnd = prev.data->startTime + prev.data->duration;
  if (tile.startTime > prevEnd + MINIMUM_TIME_DIFFERENT) {
    y += (tile.startTime - prevEnd) * speed.baseLocalRunSpeed;
  }
  return y;
}

// A long tile is as tall, and worth as many points, as the normal tiles it lasts (to the nearest,
// halves to even); any other is one row and one point. The points go into the shared record.
int32_t KeystrideGamePlay::PlaceHeight(TileData& tile) const {
  if (tile.type != TileType::LongNote) {
    tile.score = 1;
    return _tileRowHeight;
  }
  const float rows = static_cast<float>(tile.durationInTicks) / static_cast<float>(ticksPerTile);
  tile.score = static_cast<int32_t>(std::nearbyint(rows));
  return static_cast<int32_t>(std::nearbyint(rows * static_cast<float>(_tileRowHeight)));
}

bool KeystrideGamePlay::DropsDiamond(const TileData& tile) const {
  const GameConfigModel& config = Config();
  return CurrentState == GameState::Playing && numTileGenerated > GetTotalTitles() &&
         tile.subType != TileType::Dual && diamondDropped < config.maxDiamondPerGame &&
         speed.currentRunSpeed >= config.speedToDropDiamond &&
         Counter::GetQuantity(Counter::KeyScore) >= config.scoreToDropDiamond &&
         engine().random().Range(0.0f, 1.001f) <= config.diamondChance;
}

// ---- Play, score, stars ----

void KeystrideGamePlay::StartGame() {
  if (IsListenThisSong) {
    effects_->SetBubbles(true);
    effects_->SetBackgroundTrigger(TRIGGER_SECOND_CROWN);
    effects_->SetSnow(true);
    SetShown(_objStopAutoPlay.Get(), true);
    // Nothing is scored while listening, so no score is shown.
    if (_txtScoreDisplay) SetShown(&_txtScoreDisplay->gameObject(), false);
    CurrentState = GameState::AutoPlay;
    speed.JumpToTarget();
  } else {
    CurrentState = GameState::Playing;
    if (board_) board_->SetGameStarted(true);
  }
  SetShown(_tilesContainer.Get(), false);
  SetShown(_objContinueHint.Get(), false);
}

void KeystrideGamePlay::IncreaseAndShowScore(int32_t points) {
  if (IsListenThisSong || points < 0) return;
  effects_->PlayScorePulse();
  ShowScore(Counter::Count(Counter::KeyScore, points));
  if (points > 0) ShowCourage();
  const bool awarded = CheckStar();
  speed.TryIncreaseSpeed(currentNumStar, awarded, numTileConsumed);
}

void KeystrideGamePlay::ShowScore(int32_t score) {
  if (_txtScoreDisplay) _txtScoreDisplay->text = std::to_string(score);
}

void KeystrideGamePlay::ShowCourage() {
  const auto count = static_cast<int32_t>(std::min(_strCourages.size(), _courageColors.size()));
  if (count == 0) return;
  effects_->PlayCourage();
  const int32_t k = engine().random().Range(0, count);
  if (!_txtCourage) return;
  _txtCourage->text = _strCourages[k];
  _txtCourage->color = _courageColors[k];
}

// Awards the next star or crown once its threshold is reached, one per check. A threshold
// passed without a check (in listen mode, or several at once) is awarded at the next checks.
bool KeystrideGamePlay::CheckStar() {
  if (currentNumStar >= MAX_NUM_STAR || numTileConsumed < starRecords[currentNumStar]) {
    return false;
  }
  currentNumStar = Counter::Count(Counter::KeyStar, 1);
  ShowRecordProgress(currentNumStar);
  return true;
}

void KeystrideGamePlay::ShowRecordProgress(int32_t count) {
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
      if (_objEndless) {
        GameObject* banner = _objEndless.Get();
        banner->SetActive(true);
        endlessHide_.Kill();
        endlessHide_ = engine()
                           .Service<TweenManager>()
                           .DelayedCall(RECORD_SHOWN, [banner] { banner->SetActive(false); })
                           .SetLink(*banner);
      }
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
  if (count <= 3) {
    ShowRecordFor(_recordviewStars.Get(), count, starsHide_);
  } else {
    ShowRecordFor(_recordviewCrowns.Get(), count - 3, crownsHide_);
  }
}

// Fades the row in with `icons` lit and out again RECORD_SHOWN seconds after the latest award.
void KeystrideGamePlay::ShowRecordFor(RecordView* view, int32_t icons, Tween& hide) {
  if (!view) return;
  view->SetVisible(true, RECORD_FADE);
  view->ShowNumRecord(icons);
  hide.Kill();
  hide = engine()
             .Service<TweenManager>()
             .DelayedCall(RECORD_SHOWN, [view] { view->SetVisible(false, RECORD_FADE); })
             .SetLink(view->gameObject());
}

void KeystrideGamePlay::HideRecord(RecordView* view, Tween& hide) {
  hide.Kill();
  if (!view || !view->IsShown()) return;
  view->ShowNumRecord(0);
  view->SetVisible(false, 0);
}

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

int32_t KeystrideGamePlay::GetNumTileTillNextStar(int32_t currentStar) const {
  if (currentStar < 0 || currentStar >= STAR_RECORD_COUNT) return -1;
  return starRecords[currentStar] - numTileConsumed;
}

// ---- Ending, continuing, pausing ----

void KeystrideGamePlay::ProcessGameOverEvent() {
  OnGameOver.Raise();
  CurrentState = GameState::GameOver;
}

void KeystrideGamePlay::StopAutoPlay() {
  CurrentState = GameState::GameOver;
  ProcessGameOverEvent();
}

bool KeystrideGamePlay::CanContinue() const {
  return CurrentState != GameState::AutoPlay && numContinue < Config().maxContinuePerGame;
}

int32_t KeystrideGamePlay::GetPriceForContinuePlaying() const {
  const float price = std::pow(static_cast<float>(Config().startingPriceToContinue),
                               static_cast<float>(numContinue + 1));
  // Truncated toward zero; a price beyond the range of the result is the largest one.
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  return static_cast<int32_t>(std::clamp(price, -kLimit, kLimit));
}

void KeystrideGamePlay::ContinueGame(bool afterPausing) {
  if (!afterPausing) {
    numContinue += 1;
    speed.DropAfterContinue();
  }
  if (continueWait_) StopTask(continueWait_);
  continueWait_ = StartTask(RunContinueWait());
}

Task KeystrideGamePlay::RunContinueWait() {
  co_await Seconds(CONTINUE_WAIT);
  CurrentState = GameState::Continue;
  // Before the first tile the song card is still up and says what to do; after it, nothing
  // on a still board would.
  const GameObject* card = _tilesContainer.Get();
  SetShown(_objContinueHint.Get(), !card || !card->activeSelf());
  continueWait_ = {};
}

bool KeystrideGamePlay::IsBoardCovered() const {
  const auto* ui = engine().FindService<UIEventSystem>();
  return ui && ui->IsCovered(gameObject());
}

void KeystrideGamePlay::Update() {
  if (!board_ || IsBoardCovered()) return;
  board_->OnProcessInputControl();
  if (BoardScrolls()) board_->ProcessUpdate(speed.currentRunSpeed);
}

// A return from the background passes to Continue, except after a game over: then the run
// stays over, and the continue offer decides whether it goes on.
void KeystrideGamePlay::OnApplicationPause(bool paused) {
  if (CurrentState == GameState::GameOver) return;
  if (paused) {
    PauseGame();
  } else {
    ContinueGame(true);
  }
}

}  // namespace keystride
