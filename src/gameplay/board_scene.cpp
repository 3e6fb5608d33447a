#include "gameplay/board_scene.h"

#include <string>

#include "core/game_config_model.h"
#include "core/game_manager.h"
#include "gameplay/board_prefabs.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/note_start.h"
#include "gameplay/run_effects.h"
#include "gameplay/run_hud.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/io/localization.h"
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

// Where in the lowest row a board key touches, above the row's bottom edge. The touch areas of
// the tiles below and above reach into the row (at full speed up to 330 from a short tile below,
// 110 from one above); a key lands clear of both, or in the column of the tile just played it
// would touch that tile instead of the empty cell.
constexpr float kKeyHeightInRow = 360;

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
  Scene& scene = engine.CreateScene("Board");
  BoardScene& board = engine.CreateGameObjectIn(scene, "BoardScene").AddComponent<BoardScene>();
  board.Build();
  return board;
}

BoardScene* BoardScene::Install(Engine& engine, const BoardSongFile& options, std::string& error) {
  LoadStartupData(engine);  // before the scene, whose labels take their texts as they are built
  BoardScene& board = Create(engine);
  if (!board.Load(options, error)) return nullptr;
  return &board;
}

BoardScene* BoardScene::Install(Engine& engine, std::shared_ptr<LevelDataModel> level,
                                std::string& error, std::optional<SongTileData> readyMade) {
  BoardScene& board = Create(engine);
  if (!board.Play(std::move(level), error, std::move(readyMade))) return nullptr;
  return &board;
}

void BoardScene::Build() {
  Engine& e = engine();
  Transform& root = transform();
  board_ = &e.CreateGameObject("InGameUIController", &root).AddComponent<InGameUIController>();
  GameObject& runObject = e.CreateGameObject("KeystrideGamePlay", &root);
  run_ = &runObject.AddComponent<KeystrideGamePlay>();
  run_->SetBoard(board_);
  // Two markers one tile apart: a tile is 480 board units long.
  for (int i = 0; i < 2; ++i) {
    run_->_tileMarkArray[i] = &e.CreateGameObject("TileMark", &runObject.transform()).transform();
  }
  run_->_tileMarkArray[0]->localPosition.y = NoteSimple::SHORT_HEIGHT;

  GameObject& canvas = e.CreateGameObject("Canvas", &root);
  canvas.AddComponent<Canvas>().sortingOrder = 10;
  RunHud::Build(canvas.transform(), *run_);
  run_->SetEffects(
      &RunEffects::Build(root, board_->NoteCamera(), *run_->_txtScoreDisplay, *run_->_txtCourage));
  BuildListenButton();
  replayHint_ = &UIBuilder::AddKeyLabel(canvas.transform(), "Replay", {0, -60}, {900, 100},
                                        "maingame_replay", 56, RunHud::kInk);
  replayHint_->gameObject().SetActive(false);

  MidiPlayer::Instance().Initialize();  // the piano samples load over the first frames
  run_->OnGameOver.Subscribe([this] {
    ++gameOvers_;
    replayHint_->gameObject().SetActive(true);
  });
  run_->Initialize();
  e.Service<Input>().SetKeyMapping([this](Key key) { return KeyPoint(key); });
}

bool BoardScene::Load(const BoardSongFile& options, std::string& error) {
  auto bytes = Storage::ReadFile(options.midi);
  if (!bytes) {
    error = "cannot read " + options.midi.string();
    return false;
  }
  auto song = std::make_shared<SongDataModel>();
  const std::string stem = options.midi.stem().string();
  // The tiles are cached under this name: the file's name alone would bring back the tiles of
  // an earlier version of the file, or of another file of that name.
  song->storeID = SaveBinarySongDataSystem::NameForFile(stem, *bytes, options.tickPerTile);
  song->name = TitleOf(stem);
  song->speedModifier = options.speedModifier;
  auto level = LevelLoader::ParseLevel(*bytes, song, &error);
  if (!level) return false;
  song->tickPerTile = options.tickPerTile;
  song->maxBPM = options.maxBPM;
  return Play(std::move(level), error);
}

bool BoardScene::Play(std::shared_ptr<LevelDataModel> level, std::string& error,
                      std::optional<SongTileData> readyMade) {
  bool failed = false;
  auto onError = [&failed, &error](const std::string& reason) {
    failed = true;
    error = reason;
  };
  // A song that gives no tile length has a tile per quarter note.
  if (level && level->songData && level->songData->tickPerTile <= 0) {
    level->songData->tickPerTile = level->tickPerQuarterNote;
  }
  run_->SetLevelData(level, onError);
  if (!failed) run_->SetTilesData(std::move(readyMade), onError);
  if (failed) return false;
  LevelLoader::SortNotes(*level);
  SongDataModel& song = *level->songData;
  if (song.maxBPM <= 0) song.maxBPM = level->BPM * 2;
  if (run_->GetTotalTitles() > 0) {
    NewGame();
    return true;
  }
  run_->PrepareTileData(
      {}, [this] { NewGame(); }, onError);
  return !failed;
}

void BoardScene::LoadStartupData(Engine& engine) {
  if (auto texts = engine.Service<Storage>().ReadResource("Localization")) {
    engine.Service<Localization>().LoadCSV(*texts);
  }
  GameManager& data = GameManager::Instance();
  if (!data.GameConfigs()) data.LoadGameConfigDataFromLocal();
  data.LoadLocalAchievementData();
  data.RefreshAchievementData(nullptr, nullptr);
  data.SetupGameFont(engine.Service<Localization>().language());  // else CJK draws as boxes
}

// The board can also play the song by itself, from its start.
void BoardScene::BuildListenButton() {
  Transform& overlay = run_->_tilesContainer->transform();
  Button& listen = UIBuilder::AddKeyButton(overlay, "Listen", {0, 190}, {360, 100},
                                           "maingame_listen", BoardPrefabs::kStart);
  listen.onClick.Subscribe([this] {
    if (run_->CurrentState == GameState::Initialized) board_->PlayAutoGame();
  });
}

void BoardScene::NewGame() {
  ready_ = true;
  replayHint_->gameObject().SetActive(false);
  run_->IsListenThisSong = false;
  run_->PrepareNewGame();
  board_->SetGameStarted(true);
}

void BoardScene::Update() {
  if (!ready_ || run_->CurrentState != GameState::GameOver || gameOvers_ == 0) return;
  const Input& input = engine().Service<Input>();
  bool tapped = input.GetKeyDown(Key::Space);
  for (const Touch& touch : input.touches()) tapped |= touch.phase == TouchPhase::Began;
  if (tapped) NewGame();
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
  const float bottom = board_->GetBottomPosition().y;
  float y = bottom + 120;
  if (const NoteSimple* lowest = board_->GetLastNoteCanTouch()) {
    y = std::max(lowest->Bottom() + kKeyHeightInRow, bottom + 20);
  }
  return board_->BoardToScreen(
      {InGameUIController::TileWidth * (static_cast<float>(column) + 0.5f), y, 0});
}

}  // namespace keystride
