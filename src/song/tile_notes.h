#pragma once

#include <cstddef>
#include <cstdint>

#include "song/note_data.h"

namespace keystride {

class TileList;

// The playback notes of one tile, in order: a view into the note pool of the tile list that
// holds the tile, so that a list of thousands of tiles keeps its notes in one block. Only a
// list fills it; a tile copied out of a list reads the list's notes while the list lives, and
// a list that takes in such a tile (`push_back`, or a copy of the list) copies them.
class TileNotes {
 public:
  const NoteData* begin() const { return data_; }
  const NoteData* end() const { return data_ + size_; }
  const NoteData* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const NoteData& operator[](size_t index) const { return data_[index]; }
  const NoteData& front() const { return data_[0]; }

 private:
  friend class TileList;

  const NoteData* data_ = nullptr;
  uint32_t size_ = 0;
};

}  // namespace keystride
