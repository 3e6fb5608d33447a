#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/time/scheduler.h"
#include "song/level_data_model.h"
#include "song/song_data_model.h"

namespace keystride {

// Fetches a song's MIDI file through the download cache and turns it into a level: the note
// track (whose notes become tiles) and the playback track (whose notes sound).
class LevelLoader : public Component {
 public:
  static constexpr int32_t NoteTrack = 1;
  static constexpr int32_t PlaybackTrack = 0;
  static constexpr double DOWNLOAD_TIMEOUT = 15;

  Event<float> OnDownloadSongProgress;
  Event<const std::string&> OnDownloadSongError;
  // True and the level, or false and no level.
  Event<bool, std::shared_ptr<LevelDataModel>> OnSongParsed;

  void Initialize() {}
  void DownLoadAndCacheSongData(std::shared_ptr<SongDataModel> songData);

  // The level made of a song file's bytes, or null when the reader refuses the file or it lacks
  // the note or playback track (`error` then says why).
  static std::shared_ptr<LevelDataModel> ParseLevel(std::span<const uint8_t> midiData,
                                                    std::shared_ptr<SongDataModel> songData,
                                                    std::string* error = nullptr);
  // A text event in the playback track by which a song file keeps the tile length it was made
  // for ("tickPerTile=120"); players and other readers ignore text events.
  static constexpr std::string_view TICK_PER_TILE_TEXT = "tickPerTile=";
  static constexpr int32_t MAX_TICK_PER_TILE = 100000;
  // The tile length the file names for itself, or 0 when it names none (or the file is damaged).
  static int32_t TickPerTileOf(std::span<const uint8_t> midiData);
  // Both note lists by start time, as tiles are made from them; equal times keep file order.
  static void SortNotes(LevelDataModel& level);
  static void SortByStart(std::vector<NoteData>& notes);

  const std::shared_ptr<LevelDataModel>& level() const { return level_; }

 protected:
  void OnDestroy() override { StopDownload(); }

 private:
  void OnLevelDownloadCompleted(std::span<const uint8_t> body);
  // The download's callbacks point at this loader, so it never outlives the loader or a newer
  // load.
  void StopDownload();

  std::shared_ptr<LevelDataModel> level_;
  TaskHandle download_;
};

}  // namespace keystride
