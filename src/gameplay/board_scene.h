#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/vector.h"
#include "platform/input/key.h"
#include "song/song_tile_data.h"

namespace keystride {

class Engine;
class InGameUIController;
class KeystrideGamePlay;
class RunHud;
struct LevelDataModel;

// A song file to play on the board, with its tile settings (0: from the file).
struct BoardSongFile {
  std::filesystem::path midi;
  int tickPerTile = 0;
  float speedModifier = 1;
  float maxBPM = 0;
};

// The board part of the main game scene, in a scene of its own: the run, the board, the run's
// interface and its effects. Before the start, Listen lets the board play the song by itself.
// Keys D F J K (or 1 to 4) press their column's cell of the lowest row still to play and hold
// while held; Space presses the start tile. What follows a game over is up to whoever holds the
// board.
class BoardScene : public Component {
 public:
  // An empty board in a new scene, which does not become the active one.
  static BoardScene& Create(Engine& engine);
  // Loads the song file into a new board and starts a run of it; nothing (with the reason in
  // `error`) when the file cannot be read or played.
  static BoardScene* Install(Engine& engine, const BoardSongFile& options, std::string& error);
  // The level of a song file with the song record that plays it: its tiles are cached under
  // the file's content and tile length. Null, with the reason in `error`, when the file cannot
  // be read or is no song.
  static std::shared_ptr<LevelDataModel> ReadSongFile(const BoardSongFile& options,
                                                      std::string& error);
  // What a song record leaves open: a tile per quarter note, twice the song's tempo at most.
  static void ApplySongDefaults(LevelDataModel& level);
  // The shipped configuration, texts and achievement tables, as the game's startup loads them.
  static void LoadStartupData(Engine& engine);

  KeystrideGamePlay& run() const { return *run_; }
  InGameUIController& board() const { return *board_; }
  RunHud& hud() const { return *hud_; }
  int gameOvers() const { return gameOvers_; }
  bool ready() const { return ready_; }
  // Starts the song from its start tile.
  void NewGame();
  // The board's keys while the board is shown; none once it is hidden.
  void InstallKeys(bool installed);
  // The song card's Practice button was pressed before the start: whoever holds the board opens
  // the song's practice.
  Event<> OnPracticeAsked;

 private:
  void Play(std::shared_ptr<LevelDataModel> level);
  void Build();
  void BuildCardButtons();
  std::optional<Vector2> KeyPoint(Key key) const;

  KeystrideGamePlay* run_ = nullptr;
  InGameUIController* board_ = nullptr;
  RunHud* hud_ = nullptr;
  int gameOvers_ = 0;
  bool ready_ = false;
};

}  // namespace keystride
