#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/vector.h"
#include "platform/input/key.h"
#include "song/song_tile_data.h"

namespace keystride {

class Engine;
class InGameUIController;
class KeystrideGamePlay;
class Label;
struct LevelDataModel;

// A song file to play on the board, with its tile settings (0: from the file).
struct BoardSongFile {
  std::filesystem::path midi;
  int tickPerTile = 0;
  float speedModifier = 1;
  float maxBPM = 0;
};

// A scene that plays one song file on the board: the run, the board, the run's interface and its
// effects. Before the start, Listen lets the board play the song by itself; after a game over a
// tap (or a key) starts the song again. Keys D F J K (or 1 to 4) press their column's cell of the
// lowest row still to play and hold while held; Space presses the start tile.
class BoardScene : public Component {
 public:
  // Loads the song into a new scene; nothing (with the reason in `error`) when the
  // file cannot be read or played.
  static BoardScene* Install(Engine& engine, const BoardSongFile& options, std::string& error);
  // Plays a level already read, whose song record gives the tile settings, in a new scene;
  // the game's own startup has loaded the configuration, texts and achievements. Ready-made
  // tiles of the song's version are played as they are.
  static BoardScene* Install(Engine& engine, std::shared_ptr<LevelDataModel> level,
                             std::string& error, std::optional<SongTileData> readyMade = {});

  KeystrideGamePlay& run() const { return *run_; }
  InGameUIController& board() const { return *board_; }
  int gameOvers() const { return gameOvers_; }
  bool ready() const { return ready_; }
  // Starts the song again from its start tile.
  void NewGame();

 protected:
  void Update() override;

 private:
  static BoardScene& Create(Engine& engine);
  bool Load(const BoardSongFile& options, std::string& error);
  bool Play(std::shared_ptr<LevelDataModel> level, std::string& error,
            std::optional<SongTileData> readyMade = {});
  // The shipped configuration, texts and achievement tables, as the game's startup loads them.
  static void LoadStartupData(Engine& engine);
  void Build();
  void BuildListenButton();
  std::optional<Vector2> KeyPoint(Key key) const;

  KeystrideGamePlay* run_ = nullptr;
  InGameUIController* board_ = nullptr;
  Label* replayHint_ = nullptr;
  int gameOvers_ = 0;
  bool ready_ = false;
};

}  // namespace keystride
