/*
 * Runs one song download at a time and turns its bytes into a level, announcing the outcome
 * through OnSongParsed. A new request replaces `level_` with one that holds just the song record;
 * the completion callback reads that record back and swaps in the parsed level. Parsing, sorting
 * and the tile-length lookup are static and work without a download. ParseLevel keeps the parser's
 * note order, so a caller that needs notes by start time must call SortNotes itself.
 */
#include "song/level_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/io/midi_file.h"
#include "song/asset_downloader.h"
#include "song/midi_parser.h"

namespace keystride {

void LevelLoader::DownLoadAndCacheSongData(std::shared_ptr<SongDataModel> songData) {
  // The old download goes first, since its callbacks would otherwise report into the level made
  // for the new song.
  StopDownload();
  level_ = std::make_shared<LevelDataModel>();
  level_->songData = songData;
  if (!songData) return;
  download_ = AssetDownloader::Instance().DownloadAndCacheAsset(
      DownloadKind::Song, songData->songURL.str(), songData->version,
      [this](float fraction) { OnDownloadSongProgress.Raise(fraction); },
      [this](const std::string& error) { OnDownloadSongError.Raise(error); },
      [this](const WebRequest& response) { OnLevelDownloadCompleted(response.data()); },
      /*hideRealFileName=*/true, DOWNLOAD_TIMEOUT);
}

void LevelLoader::StopDownload() {
  // The downloader may be gone before this loader is destroyed, so its existence is checked before
  // the task is stopped.
  if (download_ && AssetDownloader::HasInstance()) AssetDownloader::Instance().StopTask(download_);
  download_ = {};
}

void LevelLoader::OnLevelDownloadCompleted(std::span<const uint8_t> body) {
  auto parsed = ParseLevel(body, level_ ? level_->songData : nullptr);
  if (!parsed) {
    // A cut transfer or a portal's page is no song: forget the copy so a retry fetches it anew.
    if (level_ && level_->songData)
      AssetDownloader::Instance().SetAside(level_->songData->songURL.str());
    OnSongParsed.Raise(false, nullptr);
    return;
  }
  // Stored before the event is raised, so a listener that calls level() gets the parsed level.
  level_ = parsed;
  OnSongParsed.Raise(true, level_);
}

std::shared_ptr<LevelDataModel> LevelLoader::ParseLevel(std::span<const uint8_t> midiData,
                                                        std::shared_ptr<SongDataModel> songData,
                                                        std::string* error) {
  MidiData midi;
  std::string reason;
  MidiParser::ParseNotesData(midiData, midi, nullptr, &reason);
  auto notes = midi.notesData.find(NoteTrack);
  auto playback = midi.notesData.find(PlaybackTrack);
  // The parser's result is judged by whether both tracks are there; `reason` is preferred for the
  // message when the parser filled it.
  if (notes == midi.notesData.end() || playback == midi.notesData.end()) {
    if (error) *error = reason.empty() ? "the file has no note track and playback track" : reason;
    return nullptr;
  }
  // A board that never moves, or one with nothing to tap, is no song to play.
  if (!std::isfinite(midi.beatsPerMinute) || midi.beatsPerMinute <= 0) {
    if (error) *error = "the song's tempo is 0";
    return nullptr;
  }
  // An empty playback track is accepted; it is the note track that must have notes.
  if (notes->second.empty()) {
    if (error) *error = "the note track (track 1) has no notes";
    return nullptr;
  }
  auto level = std::make_shared<LevelDataModel>();
  level->songData = std::move(songData);
  level->BPM = midi.beatsPerMinute;
  level->denominator = midi.denominator;
  level->tickPerQuarterNote = static_cast<int32_t>(midi.deltaTickPerQuarterNote);
  level->noteData = std::move(notes->second);
  level->playbackData = std::move(playback->second);
  return level;
}

void LevelLoader::SortNotes(LevelDataModel& level) {
  SortByStart(level.noteData);
  SortByStart(level.playbackData);
}

void LevelLoader::SortByStart(std::vector<NoteData>& notes) {
  // A note held from 0 to 960 comes after one held from 240 to 480 in note-off order; sorting by
  // start puts it first.
  std::stable_sort(notes.begin(), notes.end(), [](const NoteData& a, const NoteData& b) {
    return a.timeAppear < b.timeAppear;
  });
}

int32_t LevelLoader::TickPerTileOf(std::span<const uint8_t> midiData) {
  constexpr uint8_t kText = 0x01;
  auto file = MidiFile::Parse(midiData, nullptr);
  if (!file || file->tracks.size() <= static_cast<size_t>(PlaybackTrack)) return 0;
  // The first text event with the prefix settles the answer, even when its number is refused.
  for (const MidiEvent& event : file->tracks[PlaybackTrack].events) {
    if (!event.IsMeta() || event.metaType != kText) continue;
    const std::string_view text(reinterpret_cast<const char*>(event.data.data()),
                                event.data.size());
    if (!text.starts_with(TICK_PER_TILE_TEXT)) continue;
    const std::string_view digits = text.substr(TICK_PER_TILE_TEXT.size());
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must fill the rest of the text: "120" gives 120, while "120 " or a value too
    // large for int32_t gives 0.
    if (error != std::errc() || end != digits.data() + digits.size()) return 0;
    return value >= 1 && value <= MAX_TICK_PER_TILE ? value : 0;
  }
  return 0;
}

}  // namespace keystride
