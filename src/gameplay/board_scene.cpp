#include "gameplay/board_scene.h"

#include <string>

#include "core/game_config_model.h"
#include "core/game_manager.h"
#include "gameplay/board_prefabs.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/midi_key_play.h"
#include "gameplay/note_start.h"
#include "gameplay/run_effects.h"
#include "gameplay/run_hud.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/io/csv_reader.h"
#include "platform/io/localization.h"
#include "platform/io/midi_file.h"
#include "platform/io/storage.h"
#include "platform/render/canvas.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_builder.h"
#include "song/level_loader.h"
#include "song/midi_player.h"
#include "song/save_binary_song_data_system.h"

namespace keystride {
namespace {

// The column of a board key, or -1.
int ColumnOf(Key key) {
  switch (key) {
    case Key::D:
    case Key::Digit1:
      return 0;
    case Key::F:
    case Key::Digit2:
      return 1;
    case Key::J:
    case Key::Digit3:
      return 2;
    case Key::K:
    case Key::Digit4:
      return 3;
    default:
      return -1;
  }
}

// "ode_to_joy" reads "Ode To Joy" on the song card.
std::string TitleOf(std::string stem) {
  bool wordStart = true;
  for (char& c : stem) {
    if (c == '_' || c == '-') c = ' ';
    if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    wordStart = c == ' ';
  }
  return stem;
}

}  // namespace

BoardScene& BoardScene::Create(Engine& engine) {
  Scene& previous = engine.activeScene();
  Scene& scene = engine.CreateScene("Board");
  BoardScene& board = engine.CreateGameObjectIn(scene, "BoardScene").AddComponent<BoardScene>();
  engine.SetActiveScene(previous);
  board.Build();
  return board;
}

BoardScene* BoardScene::Install(Engine& engine, const BoardSongFile& options, std::string& error) {
  LoadStartupData(engine);  // before the scene, whose labels take their texts as they are built
  auto level = ReadSongFile(options, error);
  if (!level) return nullptr;
  BoardScene& board = Create(engine);
  board.Play(std::move(level));
  return &board;
}

std::shared_ptr<LevelDataModel> BoardScene::ReadSongFile(const BoardSongFile& options,
                                                         std::string& error) {
  error.clear();
  auto bytes = Storage::ReadFile(options.midi, MidiFile::kMaxFileBytes, &error);
  if (!bytes) {
    if (error.empty()) error = "cannot read " + options.midi.string();
    return nullptr;
  }
  auto song = std::make_shared<SongDataModel>();
  const std::string stem = options.midi.stem().string();
  // An imported song names the tile length it was made for; --tick-per-tile overrides it.
  const int32_t tickPerTile =
      options.tickPerTile > 0 ? options.tickPerTile : LevelLoader::TickPerTileOf(*bytes);
  // The tiles are cached under this name: the file's name alone would bring back the tiles of
  // an earlier version of the file, or of another file of that name.
  song->storeID = SaveBinarySongDataSystem::NameForFile(stem, *bytes, tickPerTile);
  song->name = TitleOf(stem);
  song->speedModifier = options.speedModifier;
  auto level = LevelLoader::ParseLevel(*bytes, song, &error);
  if (!level) return nullptr;
  song->tickPerTile = tickPerTile;
  song->maxBPM = options.maxBPM;
  ApplySongDefaults(*level);
  return level;
}

void BoardScene::Build() {
  Engine& e = engine();
  Transform& root = transform();
  board_ = &e.CreateGameObject("InGameUIController", &root).AddComponent<InGameUIController>();
  GameObject& runObject = e.CreateGameObject("KeystrideGamePlay", &root);
  run_ = &runObject.AddComponent<KeystrideGamePlay>();
  run_->SetBoard(board_);
  // Two markers one tile apart: a tile is 480 board units long.
  Transform& upper = e.CreateGameObject("TileMark", &runObject.transform()).transform();
  Transform& lower = e.CreateGameObject("TileMark", &runObject.transform()).transform();
  upper.localPosition.y = NoteSimple::SHORT_HEIGHT;
  run_->SetTileMarks(&upper, &lower);

  GameObject& canvas = e.CreateGameObject("Canvas", &root);
  canvas.AddComponent<Canvas>().sortingOrder = 10;
  hud_ = &RunHud::Build(canvas.transform(), *run_);
  RunEffects& effects = RunEffects::Build(root, board_->NoteCamera(), *hud_->score, *hud_->courage);
  run_->SetEffects(&effects);
  hud_->SetEffects(&effects);
  BuildCardButtons();
  board_->SetMidiKeys(&MidiKeyPlay::Build(canvas.transform(), *board_));

  MidiPlayer::Instance().Initialize();  // the piano samples load over the first frames
  run_->OnGameOver.Subscribe([this] { ++gameOvers_; });
  run_->Initialize();
  InstallKeys(true);
}

void BoardScene::InstallKeys(bool installed) {
  Input& input = engine().Service<Input>();
  if (installed) {
    input.SetKeyMapping([this](Key key) { return KeyPoint(key); });
  } else {
    input.SetKeyMapping({});
  }
}

void BoardScene::ApplySongDefaults(LevelDataModel& level) {
  if (!level.songData) return;
  SongDataModel& song = *level.songData;
  if (song.tickPerTile <= 0) song.tickPerTile = level.tickPerQuarterNote;
  if (song.maxBPM <= 0) song.maxBPM = level.BPM * 2;
}

void BoardScene::Play(std::shared_ptr<LevelDataModel> level) {
  run_->SetLevelData(level);
  LevelLoader::SortNotes(*level);
  // The preparation runs over frames, after the caller has gone: its outcome is only logged.
  run_->PrepareTileData(
      {}, [this] { NewGame(); },
      [](const std::string& reason) { Log::Error("Error trying to parse song data: " + reason); });
}

void BoardScene::LoadStartupData(Engine& engine) {
  if (auto texts =
          engine.Service<Storage>().ReadResource("Localization", CSVReader::kMaxTableBytes)) {
    engine.Service<Localization>().LoadCSV(*texts);
  }
  GameManager& data = GameManager::Instance();
  if (!data.GameConfigs()) data.LoadGameConfigDataFromLocal();
  data.LoadLocalAchievementData();
  data.RefreshAchievementData(nullptr, nullptr);
  data.SetupGameFont(engine.Service<Localization>().language());  // else CJK draws as boxes
}

// Before the start the board can play the song by itself, or lead to its practice.
void BoardScene::BuildCardButtons() {
  Transform& overlay = hud_->startOverlay->transform();
  Button& listen = UIBuilder::AddKeyButton(overlay, "Listen", {-190, 190}, {360, 100},
                                           "maingame_listen", BoardPrefabs::kStart);
  listen.onClick.Subscribe([this] {
    if (run_->CurrentGameStage() == GameState::Initialized) board_->PlayAutoGame();
  });
  Button& practice = UIBuilder::AddKeyButton(overlay, "Practice", {190, 190}, {360, 100},
                                             "practice_button", BoardPrefabs::kStart);
  practice.onClick.Subscribe([this] {
    if (run_->CurrentGameStage() == GameState::Initialized) OnPracticeAsked.Raise();
  });
}

void BoardScene::NewGame() {
  ready_ = true;
  run_->PrepareNewGame();  // which also ends listen mode
  board_->SetGameStarted(true);
}

std::optional<Vector2> BoardScene::KeyPoint(Key key) const {
  if (key == Key::Space) {
    const NoteStart& start = board_->StartTile();
    const Vector3 at = start.transform().localPosition;
    return board_->BoardToScreen({at.x + InGameUIController::TileWidth / 2, at.y + 240, 0});
  }
  const int column = ColumnOf(key);
  if (column < 0) return std::nullopt;
  // The column's cell in the lowest row still to play: a key on an empty cell is a wrong touch.
  return board_->LowestRowPoint(column);
}

}  // namespace keystride
