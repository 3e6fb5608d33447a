#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "song/note_data.h"
#include "song/tile_list.h"

namespace keystride {

// Turns a level's note track into the tiles of a run, one group of simultaneous notes at a
// time, so that the work can be spread over frames. Both note lists must be sorted by start
// time and outlive the preparer.
class TilePreparer {
 public:
  TilePreparer(const std::vector<NoteData>& noteData, const std::vector<NoteData>& playbackData,
               int32_t minTickPerTile, int32_t maxTickPerTile);

  // The clock is read once per this many groups: a reading costs about as much as a group.
  static constexpr size_t GROUPS_PER_CLOCK_READING = 32;

  // Prepares groups until every note is done (true), or until `budget` seconds of `clock` have
  // passed since the last pause (false: let a frame through and call again). The first call
  // starts the first slice. A call after a pause prepares at least GROUPS_PER_CLOCK_READING
  // groups before it reads the clock, so a frame that outlasts the budget cannot stall the work.
  bool Run(const Clock& clock, double budget);
  // Prepares everything that is left in one go.
  void RunToEnd();

  // Share of the note track done so far, 0 to 1.
  float Progress() const;
  // The tiles in playing order; complete once a run has returned true.
  TileList TakeTiles() { return std::move(tiles_); }

  // Adds to the last tile of `tiles` the playback notes of the window from `tickAppear` to
  // `tickEnd`: those starting at `tickAppear` and those after it but before `tickEnd`, searching
  // from `startSearchIndex` in one pass. Returns the index at which a following search could
  // continue, -1 when the list was exhausted, or 0 for an empty list.
  static int32_t AddConcurrentMidiDataByTick(TileList& tiles,
                                             const std::vector<NoteData>& playbackData,
                                             int32_t tickAppear, int32_t tickEnd,
                                             int32_t startSearchIndex);

 private:
  // The notes from `first` to `last` start at the same time.
  struct Group {
    size_t first;
    size_t last;
  };
  Group GroupAt(size_t first) const;
  // Calls `place(windowStart, windowEnd, subType, soundDelay)` for each tile the group makes,
  // in list order, given the number of tiles made before it.
  template <class Place>
  void PlanGroup(const Group& group, size_t tilesBefore, Place&& place) const;
  size_t CountTiles() const;
  void PrepareGroup();

  const std::vector<NoteData>& noteData_;
  const std::vector<NoteData>& playbackData_;
  int32_t minTickPerTile_;
  int32_t maxTickPerTile_;
  TileList tiles_;
  size_t next_ = 0;          // first note of the next group
  size_t playbackHint_ = 0;  // first playback note not before the current group
  size_t groupsSinceReading_ = 0;
  bool started_ = false;
  double lastPause_ = 0;
};

}  // namespace keystride
