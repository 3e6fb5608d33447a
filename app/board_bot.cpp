#include "board_bot.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "gameplay/board_scene.h"
#include "gameplay/counter.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/note_multi.h"
#include "gameplay/note_start.h"
#include "gameplay/run_hud.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "screen_buttons.h"

namespace keystride {
namespace {

constexpr int kFingers = 8;
constexpr float kLongPressAbove = 100;  // where the bot's finger lands on a long tile
constexpr float kStopButtonBand = 240;  // board units at the top that the stop button covers

const char* StateName(GameState state) {
  switch (state) {
    case GameState::Invalid:
      return "Invalid";
    case GameState::Initialized:
      return "Initialized";
    case GameState::Playing:
      return "Playing";
    case GameState::Paused:
      return "Paused";
    case GameState::GameOver:
      return "GameOver";
    case GameState::Continue:
      return "Continue";
    case GameState::AutoPlay:
      return "AutoPlay";
  }
  return "Invalid";
}

}  // namespace

// "miss-at:12" gives MissAt with 12 tiles. "miss-at:", "miss-at:-3" and "miss-at:3x" give nothing.
std::optional<BoardBot::Plan> BoardBot::ParsePlan(const std::string& text) {
  if (text == "perfect") return Plan{Kind::Perfect, 0};
  if (text == "listen") return Plan{Kind::Listen, 0};
  for (auto [prefix, kind] : {std::pair{"miss-at:", Kind::MissAt}, {"wrong-at:", Kind::WrongAt}}) {
    const std::string_view p(prefix);
    if (text.rfind(p, 0) != 0) continue;
    int tiles = -1;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data() + p.size(), end, tiles);
    if (ec != std::errc() || ptr != end || tiles < 0) return std::nullopt;
    return Plan{kind, tiles};
  }
  return std::nullopt;
}

BoardBot::BoardBot(Engine& engine, BoardScene* scene, Plan plan, double seconds,
                   Finished onFinished)
    : engine_(engine),
      input_(engine.Service<Input>()),
      plan_(plan),
      seconds_(seconds),
      onFinished_(std::move(onFinished)) {
  if (scene) Join(*scene);
}

void BoardBot::Join(BoardScene& scene) {
  joined_ = true;
  scene_ = &scene;
  // Game overs from before the bot came are not its own; only a higher count ends its play.
  gameOversBefore_ = scene.gameOvers();
}

void BoardBot::OnFrame(FramePhase phase) {
  if (phase != FramePhase::Late || finished_) return;
  if (!joined_) {
    BoardScene* scene = engine_.FindObjectOfType<BoardScene>();
    if (!scene) return;
    Join(*scene);
  }
  if (scene_ && !scene_->run().preparationError().empty()) {
    // Nothing will ever come to play: the run ends here with the song's fault.
    finished_ = true;
    failure_ = scene_->run().preparationError();
    engine_.Quit();
    return;
  }
  const double now = engine_.time().time;
  const bool over = !scene_ || scene_->gameOvers() > gameOversBefore_;
  // A listener hears the song to its end, however long it is.
  const bool timeUp =
      plan_.kind != Kind::Listen && startedAt_ >= 0 && now - startedAt_ >= seconds_ - 1e-9;
  if (over || timeUp) {
    finished_ = true;
    for (auto& hold : holds_) input_.Release(hold.finger);
    holds_.clear();
    if (onFinished_) onFinished_(Summary());
    return;
  }
  // Under a popup or a full-screen ad the bot waits, as a player would.
  if (scene_->ready() && !scene_->run().IsBoardCovered()) Act();
}

void BoardBot::Act() {
  KeystrideGamePlay& run = scene_->run();
  InGameUIController& board = scene_->board();
  ReleaseCompleted();
  if (run.CurrentGameStage() == GameState::GameOver && startedAt_ < 0) {
    scene_->NewGame();  // a run that ended before the bot came: the bot plays the next one
    return;
  }
  // A run that goes on after a continue waits for a touch of its next tile.
  const bool resumable =
      run.CurrentGameStage() == GameState::Playing || run.CurrentGameStage() == GameState::Continue;
  if (resumable && startedAt_ < 0) {
    startedAt_ = engine_.time().time;  // joined a run under way
  }
  if (run.CurrentGameStage() == GameState::Initialized) {
    if (!board.StartTile().IsClickable() || startedAt_ >= 0) return;
    startedAt_ = engine_.time().time;
    if (plan_.kind == Kind::Listen) {
      board.PlayAutoGame();
      return;
    }
    TapTile(board.StartTile());
    return;
  }
  if (run.CurrentGameStage() == GameState::AutoPlay) return StopListeningAtTheEnd();
  if (!resumable) return;
  NoteSimple* next = board.GetLastNoteCanTouch();
  // One touch at a time, each seen by the board before the next.
  if (!next || next == lastTouched_ || !Reachable(*next)) return;
  const bool limited = plan_.kind == Kind::MissAt || plan_.kind == Kind::WrongAt;
  if (limited && run.TilesConsumed() >= plan_.tiles && !MistakeForgiven()) {
    if (plan_.kind == Kind::WrongAt && !wrongDone_) TouchWrongCell(*next);
    return;
  }
  TapTile(*next);
}

// A practice run goes on after the bot's mistake: once a wrong cell was touched, or once the
// tile it let go was counted as missed, the bot plays on.
bool BoardBot::MistakeForgiven() const {
  const PracticeProgress* practice = scene_->run().Practice();
  if (!practice) return false;
  return plan_.kind == Kind::WrongAt ? wrongDone_ : practice->Missed() > 0;
}

// Once every tile of the song has passed, the listener presses the stop button, as a player
// would: the run ends and the game goes on to the result.
void BoardBot::StopListeningAtTheEnd() {
  KeystrideGamePlay& run = scene_->run();
  if (stopPressed_ || run.TilesConsumed() < run.GetTotalTitles()) return;
  GameObject* stop = scene_->hud().stopAutoPlay.Get();
  for (const ScreenButtons::Entry& entry : ScreenButtons::Find(engine_)) {
    if (!stop || &entry.button->gameObject() != stop) continue;
    stopPressed_ = true;
    input_.Tap(NextFinger(), entry.point);
    return;
  }
}

bool BoardBot::Reachable(const NoteSimple& tile) const {
  const float bottom = scene_->board().GetBottomPosition().y;
  // A practice shows the stop button at the top of the board; a tap under it is the button's.
  const float top = scene_->run().Practice() ? kStopButtonBand : 1;
  return tile.Bottom() + NoteSimple::SHORT_HEIGHT / 2.0f <
         bottom + scene_->board().ViewHeight() - top;
}

// A finger that holds no long tile.
int BoardBot::NextFinger() {
  auto holding = [this](int finger) {
    return std::any_of(holds_.begin(), holds_.end(),
                       [finger](const Hold& hold) { return hold.finger == finger; });
  };
  do {
    // Cycles from 1 to 8 and back, as 8 % 8 + 1 is 1, skipping fingers that hold a tile. The loop
    // needs at least one free finger to end.
    finger_ = finger_ % kFingers + 1;
  } while (holding(finger_));
  return finger_;
}

void BoardBot::TapTile(NoteSimple& tile) {
  InGameUIController& board = scene_->board();
  const Vector3 at = tile.transform().localPosition;
  const float x = at.x + InGameUIController::TileWidth / 2;
  lastTouched_ = &tile;
  if (tile.IsLongNote()) {
    const float y = std::max(at.y, board.GetBottomPosition().y) + kLongPressAbove;
    const int finger = NextFinger();
    input_.Press(finger, board.BoardToScreen({x, y, 0}));
    holds_.push_back({finger, static_cast<NoteMulti*>(&tile)});
    return;
  }
  input_.Tap(NextFinger(), board.BoardToScreen({x, at.y + NoteSimple::SHORT_HEIGHT / 2.0f, 0}));
}

void BoardBot::TouchWrongCell(const NoteSimple& tile) {
  wrongDone_ = true;
  InGameUIController& board = scene_->board();
  // Any column that holds no tile of this row.
  const float y = tile.Bottom() + NoteSimple::SHORT_HEIGHT / 2.0f;
  int column = (tile.Column() + 2) % InGameUIController::COLUMNS;
  for (const NoteSimple* other : board.ActiveNotes()) {
    if (other != &tile && other->Column() == column && y >= other->Bottom() &&
        y <= other->Bottom() + static_cast<float>(other->Height())) {
      column = (tile.Column() + 1) % InGameUIController::COLUMNS;
    }
  }
  const float x = InGameUIController::TileWidth * (static_cast<float>(column) + 0.5f);
  input_.Tap(NextFinger(), board.BoardToScreen({x, y, 0}));
}

void BoardBot::ReleaseCompleted() {
  // The test also releases the finger, so each completed hold is let go and forgotten together.
  std::erase_if(holds_, [this](const Hold& hold) {
    if (!hold.tile->IsMoveCompleted()) return false;
    input_.Release(hold.finger);
    return true;
  });
}

std::string BoardBot::Summary() const {
  const BoardScene* scene = scene_.Get();
  if (!scene) return "{\"state\":\"Gone\"}";
  const KeystrideGamePlay& run = scene->run();
  const double played = startedAt_ < 0 ? 0 : engine_.time().time - startedAt_;
  std::ostringstream out;
  out << "{\"state\":\"" << StateName(run.CurrentGameStage()) << "\""
      << ",\"score\":" << Counter::GetQuantity(Counter::KeyScore)
      << ",\"stars\":" << Counter::GetQuantity(Counter::KeyStar)
      << ",\"tilesConsumed\":" << run.TilesConsumed()
      << ",\"tilesGenerated\":" << run.TilesGenerated()
      << ",\"tilesInSong\":" << run.GetTotalTitles() << ",\"speed\":" << run.GetCurrentSpeed()
      << ",\"speedRatio\":" << run.GetSpeedRatio() << ",\"seconds\":" << played
      << ",\"gameOvers\":" << scene->gameOvers() << "}";
  return out.str();
}

}  // namespace keystride
