#include "core/game_manager.h"

#include <filesystem>
#include <system_error>

#include "core/csv_reader.h"
#include "core/epoch_time_extensions.h"
#include "core/file_utilities.h"
#include "core/helpers.h"
#include "core/profile_helper.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/storage.h"

namespace keystride {
namespace {

// The catalogue's header row as column name → cell index; throws CellError when a column is
// doubled or missing.
ColumnMap Columns(const std::vector<std::string>& header) {
  ColumnMap columns;
  for (size_t i = 0; i < header.size(); ++i) {
    if (!columns.emplace(header[i], i).second) {
      throw CellError("column \"" + header[i] + "\" appears twice");
    }
  }
  for (const std::string& name : Helpers::CatalogueColumns()) {
    if (!columns.contains(name)) throw CellError("column \"" + name + "\" is missing");
  }
  return columns;
}

// 32 hexadecimal digits from the engine's random source.
std::string NewDeviceID(Random& random) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += kDigits[random.Range(0, 16)];
  return id;
}

}  // namespace

void GameManager::Awake() {
  userDataPath = FileUtilities::GetWritablePath(USER_DATA_FILE);
}

void GameManager::Print(std::string_view message) const {
  if (printDebug) Log::Info(message);
}

void GameManager::LoadGameConfigDataFromLocal() {
  auto text = engine().storage().ReadResourceText("config");
  std::optional<GameConfigModel> read;
  if (text) read = FileUtilities::DeserializeObjectFromText<GameConfigModel>(*text);
  configs = std::make_shared<GameConfigModel>(read.value_or(GameConfigModel{}));
}

void GameManager::LoadLocalUserData() {
  auto text = FileUtilities::LoadFileWithPassword(userDataPath, ENCRYPTION_KEY, true);
  bool fromText = ProfileHelper::Instance().DeserializeUserData(text.value_or(""));
  bool emptyFile = text && text->empty();
  if (!fromText && !emptyFile && FileUtilities::IsFileExist(userDataPath, true)) {
    KeepUnreadableUserData();
  }
}

void GameManager::KeepUnreadableUserData() {
  namespace fs = std::filesystem;
  std::string base = userDataPath + ".unreadable-" +
                     std::to_string(EpochTimeExtensions::ToEpochTime(TimeHelper::UtcNow()));
  std::string kept = base;
  std::error_code ec;
  for (int n = 2; fs::exists(kept, ec); ++n) kept = base + "-" + std::to_string(n);
  fs::rename(userDataPath, kept, ec);
  if (ec) {
    Log::Error("Could not keep the unreadable profile " + userDataPath + ": " + ec.message());
    return;
  }
  Log::Warning("The unreadable profile was kept as " + kept);
}

void GameManager::SaveUserData(bool /*alsoSaveToParse*/) {
  ProfileHelper& profile = ProfileHelper::Instance();
  if (!profile.RawUserData()) return;
  profile.IncreaseDataVersion();
  FileUtilities::SaveFileWithPassword(profile.SerializedUserData(), userDataPath, ENCRYPTION_KEY,
                                      true);
}

const std::string& GameManager::DeviceID() {
  if (deviceIDFetched) return deviceID;
  Settings& settings = engine().settings();
  deviceID = settings.GetString(DEVICE_ID_KEY);
  if (deviceID.empty()) {
    deviceID = NewDeviceID(engine().random());
    settings.SetString(DEVICE_ID_KEY, deviceID);
    settings.Save();
  }
  deviceIDFetched = true;
  return deviceID;
}

bool GameManager::ParseStoreData(std::string_view csv, StoreDataModel& storeData,
                                 std::string* reason) {
  if (csv.empty()) {
    if (reason) *reason = "the catalogue is empty";
    return false;
  }
  StoreDataModel parsed;
  ColumnMap columns;
  try {
    CSVReader::LoadFromString(csv, [&](int line, const std::vector<std::string>& row) {
      if (line == 0) {
        columns = Columns(row);
        return;
      }
      if (row.size() != columns.size()) return;  // a malformed row is skipped
      try {
        auto song = std::make_shared<SongDataModel>(Helpers::ParseSongDataModel(row, columns));
        if (song->type == SongItemType::New) parsed.listNewSongs.push_back(song);
        if (song->type == SongItemType::Hot) parsed.listHotSongs.push_back(song);
        parsed.listAllSongs.push_back(std::move(song));
      } catch (const CellError& error) {
        throw CellError("row " + std::to_string(line + 1) + ": " + error.what());
      }
    });
  } catch (const CellError& error) {
    if (reason) *reason = error.what();
    return false;
  }
  if (columns.empty()) {
    if (reason) *reason = "the catalogue has no header row";
    return false;
  }
  storeData.listAllSongs = std::move(parsed.listAllSongs);
  storeData.listHotSongs = std::move(parsed.listHotSongs);
  storeData.listNewSongs = std::move(parsed.listNewSongs);
  return true;
}

}  // namespace keystride
