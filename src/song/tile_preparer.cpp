#include "song/tile_preparer.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace keystride {

TilePreparer::TilePreparer(const std::vector<NoteData>& noteData,
                           const std::vector<NoteData>& playbackData, int32_t minTickPerTile,
                           int32_t maxTickPerTile)
    : noteData_(noteData),
      playbackData_(playbackData),
      minTickPerTile_(minTickPerTile),
      maxTickPerTile_(maxTickPerTile) {
  // Each playback note usually sounds with one tile; a song whose windows overlap grows the pool.
  tiles_.reserve(CountTiles(), playbackData_.size());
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

TilePreparer::Group TilePreparer::GroupAt(size_t first) const {
  const float time = noteData_[first].timeAppear;
  size_t last = first;
  while (last + 1 < noteData_.size() && noteData_[last + 1].timeAppear == time) ++last;
  return {first, last};
}

namespace {

// `tick + length`, held at the int range: crafted files give ticks near its end.
int32_t TickAfter(int32_t tick, int32_t length) {
  const int64_t sum = static_cast<int64_t>(tick) + length;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Every tile of a group is built from its first note; the others only count. A tile that would
// start or end before the song, or whose note is shorter than a tile, is not made.
template <class Place>
void TilePreparer::PlanGroup(const Group& group, size_t tilesBefore, Place&& place) const {
  const NoteData& note = noteData_[group.first];
  if (note.durationInTick < minTickPerTile_) return;
  const int32_t tick = note.tickAppear;
  const size_t next = group.last + 1;
  const int32_t groupEnd =
      next < noteData_.size() ? noteData_[next].tickAppear : TickAfter(tick, note.durationInTick);
  auto placeIfInSong = [&](int32_t start, int32_t end, TileType subType, float soundDelay) {
    if (start >= 0 && end >= 0) place(start, end, subType, soundDelay);
  };
  switch (group.last - group.first + 1) {
    case 1:
      placeIfInSong(tick, groupEnd, TileType::Normal, 0);
      break;
    case 2: {
      // Two tiles share the chord's stretch of the song, split at half the note's length; the
      // second half sounds half the note's duration late. Which half comes first follows the
      // parity of the chord's index in the whole list.
      const int32_t half = TickAfter(tick, note.durationInTick / 2);
      const bool firstHalfFirst = group.first % 2 == 0;
      for (bool firstHalf : {firstHalfFirst, !firstHalfFirst}) {
        if (firstHalf) {
          placeIfInSong(tick, half, TileType::Dual, 0);
        } else {
          placeIfInSong(half, groupEnd, TileType::Dual, note.duration * 0.5f);
        }
      }
      break;
    }
    case 3:
      // One tile, and none among the first two tiles of the song.
      if (tilesBefore >= 2) placeIfInSong(tick, groupEnd, TileType::Big, 0);
      break;
    default:
      break;  // four notes or more: no tile
  }
}

// A first pass over the groups alone, so that the tile array is reserved once at its size.
size_t TilePreparer::CountTiles() const {
  size_t count = 0;
  for (size_t first = 0; first < noteData_.size();) {
    const Group group = GroupAt(first);
    PlanGroup(group, count, [&](int32_t, int32_t, TileType, float) { ++count; });
    first = group.last + 1;
  }
  return count;
}

void TilePreparer::PrepareGroup() {
  const Group group = GroupAt(next_);
  next_ = group.last + 1;
  const NoteData& note = noteData_[group.first];
  // Every playback note before the hint starts before this group, so before any of its windows:
  // the search may begin there rather than at the note's index, from which a playback track
  // denser than the note track would make preparation quadratic. It starts no later than the
  // note's index, so both tiles of a two-note chord find every chord note that the playback
  // track repeats.
  while (playbackHint_ < playbackData_.size() &&
         playbackData_[playbackHint_].tickAppear < note.tickAppear) {
    ++playbackHint_;
  }
  const auto search = static_cast<int32_t>(std::max(group.first, playbackHint_));
  PlanGroup(group, tiles_.size(),
            [&](int32_t windowStart, int32_t windowEnd, TileType subType, float soundDelay) {
              TileData& tile = tiles_.emplace_back();
              tile.type =
                  note.durationInTick > maxTickPerTile_ ? TileType::LongNote : TileType::Normal;
              tile.subType = subType;
              tile.soundDelay = soundDelay;
              tile.startTime = note.timeAppear;
              tile.startTimeInTicks = static_cast<float>(note.tickAppear);
              tile.durationInTicks = note.durationInTick;
              tile.duration = note.duration;
              AddConcurrentMidiDataByTick(tiles_, playbackData_, windowStart, windowEnd, search);
            });
}

int32_t TilePreparer::AddConcurrentMidiDataByTick(TileList& tiles,
                                                  const std::vector<NoteData>& playbackData,
                                                  int32_t tickAppear, int32_t tickEnd,
                                                  int32_t startSearchIndex) {
  if (playbackData.empty()) return 0;
  const auto size = static_cast<int32_t>(playbackData.size());
  // One pass: the notes in the window are taken a stretch at a time, a stretch ending at a note
  // that starts before the window (possible only when equal start times hide unordered ticks).
  const NoteData* notes = playbackData.data();
  int32_t stretch = -1;  // first note of the stretch being collected
  auto take = [&](int32_t end) {
    if (stretch >= 0) tiles.AddNotes({notes + stretch, static_cast<size_t>(end - stretch)});
    stretch = -1;
  };
  for (int32_t k = std::clamp(startSearchIndex, 0, size); k < size; ++k) {
    const int32_t tick = notes[k].tickAppear;
    if (tick < tickAppear) {
      take(k);
      continue;
    }
    // A window that ends at or before its start still takes the notes exactly at its start.
    if (tick > tickAppear && tick >= tickEnd) {
      take(k);
      return k;
    }
    if (stretch < 0) stretch = k;
  }
  take(size);
  return -1;
}

}  // namespace keystride
