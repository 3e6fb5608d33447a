#include "gameplay/tile_preparer.h"

#include <algorithm>
#include <iterator>

namespace keystride {

TilePreparer::TilePreparer(const std::vector<NoteData>& noteData,
                           const std::vector<NoteData>& playbackData, int32_t minTickPerTile,
                           int32_t maxTickPerTile)
    : noteData_(noteData),
      playbackData_(playbackData),
      minTickPerTile_(minTickPerTile),
      maxTickPerTile_(maxTickPerTile) {
  tiles_.reserve(noteData_.size());  // a group never gives more tiles than it has notes
}

bool TilePreparer::Run(const Clock& clock, double budget) {
  if (!started_) {
    started_ = true;
    lastPause_ = clock.Now();
  }
  while (next_ < noteData_.size()) {
    if (groupsSinceReading_ == GROUPS_PER_CLOCK_READING) {
      groupsSinceReading_ = 0;
      double now = clock.Now();
      if (now - lastPause_ >= budget) {
        lastPause_ = now;
        return false;
      }
    }
    PrepareGroup();
    ++groupsSinceReading_;
  }
  return true;
}

void TilePreparer::RunToEnd() {
  while (next_ < noteData_.size()) PrepareGroup();
}

float TilePreparer::Progress() const {
  if (noteData_.empty()) return 1.0f;
  return static_cast<float>(next_) / static_cast<float>(noteData_.size());
}

// A group is the notes that start at the same time. Every tile of a group is built from its
// first note; the others only count. The search for a tile's playback notes starts no later
// than the index of that note, so both tiles of a two-note chord find every chord note that the
// playback track repeats.
void TilePreparer::PrepareGroup() {
  const size_t first = next_;
  const NoteData& note = noteData_[first];
  size_t last = first;
  while (last + 1 < noteData_.size() && noteData_[last + 1].timeAppear == note.timeAppear) ++last;
  next_ = last + 1;

  const int32_t tick = note.tickAppear;
  // Every playback note before the hint starts before this group, so before any of its windows:
  // the search may begin there rather than at the note's index, from which a playback track
  // denser than the note track would make preparation quadratic.
  while (playbackHint_ < playbackData_.size() && playbackData_[playbackHint_].tickAppear < tick) {
    ++playbackHint_;
  }
  const size_t search = std::max(first, playbackHint_);
  const int32_t groupEnd =
      next_ < noteData_.size() ? noteData_[next_].tickAppear : tick + note.durationInTick;
  switch (last - first + 1) {
    case 1:
      AddTile(note, search, tick, groupEnd, TileType::Normal, 0);
      break;
    case 2: {
      // Two tiles share the chord's stretch of the song, split at half the note's length; the
      // second half sounds half the note's duration late. Which half comes first follows the
      // parity of the chord's index in the whole list.
      const int32_t half = tick + note.durationInTick / 2;
      auto addHalf = [&](bool firstHalf) {
        if (firstHalf) {
          AddTile(note, search, tick, half, TileType::Dual, 0);
        } else {
          AddTile(note, search, half, groupEnd, TileType::Dual, note.duration * 0.5f);
        }
      };
      addHalf(first % 2 == 0);
      addHalf(first % 2 != 0);
      break;
    }
    case 3:
      // One tile, and none among the first two tiles of the song.
      if (tiles_.size() >= 2) AddTile(note, search, tick, groupEnd, TileType::Big, 0);
      break;
    default:
      break;  // four notes or more: no tile
  }
}

void TilePreparer::AddTile(const NoteData& note, size_t searchIndex, int32_t windowStart,
                           int32_t windowEnd, TileType subType, float soundDelay) {
  if (windowStart < 0 || windowEnd < 0) return;
  if (note.durationInTick < minTickPerTile_) return;  // shorter than a tile: no tile
  TileData& tile = tiles_.emplace_back();
  tile.type = note.durationInTick > maxTickPerTile_ ? TileType::LongNote : TileType::Normal;
  tile.subType = subType;
  tile.soundDelay = soundDelay;
  tile.startTime = note.timeAppear;
  tile.startTimeInTicks = static_cast<float>(note.tickAppear);
  tile.durationInTicks = note.durationInTick;
  tile.duration = note.duration;
  AddConcurrentMidiDataByTick(tile, playbackData_, windowStart, windowEnd,
                              static_cast<int32_t>(searchIndex));
}

int32_t TilePreparer::AddConcurrentMidiDataByTick(TileData& tile,
                                                  const std::vector<NoteData>& playbackData,
                                                  int32_t tickAppear, int32_t tickEnd,
                                                  int32_t startSearchIndex) {
  if (playbackData.empty()) return 0;
  const auto size = static_cast<int32_t>(playbackData.size());
  const auto from = playbackData.begin() + std::clamp(startSearchIndex, 0, size);
  // A window that ends at or before its start still takes the notes exactly at its start.
  const auto end = std::find_if(from, playbackData.end(), [&](const NoteData& p) {
    return p.tickAppear > tickAppear && p.tickAppear >= tickEnd;
  });
  auto inWindow = [&](const NoteData& p) { return p.tickAppear >= tickAppear; };
  tile.notes.reserve(tile.notes.size() + std::count_if(from, end, inWindow));
  std::copy_if(from, end, std::back_inserter(tile.notes), inWindow);
  return end == playbackData.end() ? -1 : static_cast<int32_t>(end - playbackData.begin());
}

}  // namespace keystride
