#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_version_model.h"
#include "core/store_data_model.h"
#include "platform/time/task.h"
#include "song/song_data_model.h"

namespace keystride {

class Engine;
class RecordArena;
class Storage;

// Thrown when a catalogue cell does not convert; the whole catalogue text is then invalid.
struct CellError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Column name → cell index.
using ColumnMap = std::map<std::string, size_t, std::less<>>;
// The cell index of each catalogue column, in the order of `Catalogue::CatalogueColumns()`,
// then of the optional "difficulty" column (`kNoColumn` when the table has none).
using CatalogueLayout = std::array<size_t, 14>;

// The song catalogue: its table's parser, the copy the game holds, and the ways that copy is
// downloaded, loaded from disk or the shipped table, and saved.
class Catalogue {
 public:
  // Where the catalogue is on the content server.
  static constexpr const char* STORE_DATA_PATH = "/newversion/store.csv";
  static constexpr double STORE_FALLBACK_WAIT = 0.25;
  // Every file is plain text: no password is given to the persistence utility.
  static constexpr std::string_view ENCRYPTION_KEY = "";

  // Fills `storeData`'s three lists from a catalogue text; false for an empty or invalid text,
  // which leaves the record unchanged. `reason`, when given, says why a text is invalid.
  static bool ParseStoreData(std::string_view csv, StoreDataModel& storeData,
                             std::string* reason = nullptr);

  // One catalogue row as a song. `columnName` maps each column name to its cell index and must
  // hold every catalogue column. Throws CellError for a cell that does not convert.
  static SongDataModel ParseSongDataModel(const std::vector<std::string_view>& content,
                                          const ColumnMap& columnName);
  // The same with the columns looked up once, for a whole table.
  static SongDataModel ParseSongDataModel(const std::vector<std::string_view>& content,
                                          const CatalogueLayout& layout);
  // The same keeping the song's texts in `arena` (when given) rather than copies of their own.
  static SongDataModel ParseSongDataModel(const std::vector<std::string_view>& content,
                                          const CatalogueLayout& layout, RecordArena* arena);
  static CatalogueLayout Layout(const ColumnMap& columnName);
  // The thirteen columns a catalogue must have.
  static const std::vector<std::string>& CatalogueColumns();
  // The song's measured difficulty; older tables lack the column, and their songs show no mark.
  static constexpr const char* DIFFICULTY_COLUMN = "difficulty";
  static constexpr size_t kNoColumn = static_cast<size_t>(-1);

  // `versions` gives the versions record: the catalogue's version, and the size and hash a
  // downloaded copy must match when the record carries them; `print` takes the messages that
  // are only shown in debug output.
  Catalogue(std::function<GameVersionModel()> versions,
            std::function<void(std::string_view)> print);

  const std::shared_ptr<StoreDataModel>& data() const { return storeData_; }
  void SetData(std::shared_ptr<StoreDataModel> value) { storeData_ = std::move(value); }
  // The saved copy's file in the writable folder.
  void SetSavePath(std::string path) { savePath_ = std::move(path); }

  // The startup's catalogue download from `url`, falling back to the saved copy, then the
  // packaged table, then an empty catalogue. A server that sends nothing for `timeout` seconds
  // counts as a failed download; an empty `url` (no content server) goes to the fallbacks.
  Task Download(Engine& engine, std::string url, double timeout);
  // The copy from the saved file, else from the packaged table.
  void LoadFromLocal(const Storage& storage);
  // Writes the copy to the saved file; nothing while it is absent.
  void Save() const;
  // A downloaded catalogue with at least one song, matching the versions record's size and hash
  // where it has them, becomes the copy and is saved.
  bool InstallDownloaded(std::string_view csv);

 private:
  struct Answer {
    bool done = false;
    bool failed = false;
    std::string body;
  };
  // Installs a downloaded catalogue; false when the local one must be used instead.
  bool InstallAnswer(const Answer& answer);

  std::function<GameVersionModel()> versions_;
  std::function<void(std::string_view)> print_;
  std::shared_ptr<StoreDataModel> storeData_;
  std::string savePath_;
};

}  // namespace keystride
