#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/io/json_record.h"
#include "song/tile_data.h"

namespace keystride {

// The tiles of a song in playing order, with one pool that holds the notes of every tile, so
// that a list of tens of thousands of tiles costs two blocks instead of one per tile. A copy
// has a pool of its own, so a list stands alone whatever it was copied from. Tiles are added at
// the end, and notes to the last tile.
class TileList {
 public:
  using iterator = std::vector<TileData>::iterator;
  using const_iterator = std::vector<TileData>::const_iterator;

  TileList() = default;
  TileList(const TileList& other);
  TileList& operator=(const TileList& other);
  TileList(TileList&&) noexcept = default;  // the pool's block moves, so the views hold
  TileList& operator=(TileList&&) noexcept = default;

  size_t size() const { return tiles_.size(); }
  bool empty() const { return tiles_.empty(); }
  TileData& operator[](size_t index) { return tiles_[index]; }
  const TileData& operator[](size_t index) const { return tiles_[index]; }
  iterator begin() { return tiles_.begin(); }
  iterator end() { return tiles_.end(); }
  const_iterator begin() const { return tiles_.begin(); }
  const_iterator end() const { return tiles_.end(); }

  void reserve(size_t tiles, size_t notes);
  void clear();
  // A new last tile, without notes.
  TileData& emplace_back() {
    TileData& tile = tiles_.emplace_back();
    tile.notes.data_ = PoolEnd();
    return tile;
  }
  // A new last tile with the fields of `tile` and a copy of its notes, wherever they are.
  void push_back(const TileData& tile);
  // Appends copies of `notes`, which are not this list's own, to the last tile's notes. There
  // must be a tile.
  void AddNotes(std::span<const NoteData> notes) {
    if (tiles_.back().notes.end() != PoolEnd()) AdoptLastNotes();
    if (notes_.size() + notes.size() > notes_.capacity()) Grow(notes_.size() + notes.size());
    notes_.insert(notes_.end(), notes.begin(), notes.end());
    tiles_.back().notes.size_ += static_cast<uint32_t>(notes.size());
  }
  void AddNote(NoteData note) { AddNotes({&note, 1}); }

 private:
  const NoteData* PoolEnd() const { return notes_.data() + notes_.size(); }
  // Gives the last tile a copy of its notes at the end of the pool, where they can grow.
  void AdoptLastNotes();
  // Moves the pool to a block of at least `capacity` notes, and the tiles' views with it.
  void Grow(size_t capacity);

  std::vector<TileData> tiles_;
  std::vector<NoteData> notes_;
};

// The record form: an array of tiles, each an object of its fields with its notes first.
// One tile as an element of the list's JSON array.
Json TileJson(const TileData& tile);
void to_json(Json& json, const TileList& tiles);
void from_json(const Json& json, TileList& tiles);

}  // namespace keystride
