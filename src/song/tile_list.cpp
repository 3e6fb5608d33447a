/*
 * Builds, copies and serialises a tile list whose tiles do not own their notes but point into one
 * shared pool. Whatever moves the pool must therefore also move those pointers, which copying and
 * Grow both do. Notes are added only at the pool's end, so a tile whose notes lie elsewhere first
 * gets them copied there. Reading JSON goes through the same adding calls, and so keeps the same
 * rule.
 */
#include "song/tile_list.h"

#include <algorithm>
#include <functional>

namespace keystride {
namespace {

// Every field of a tile but its notes, in the order of the record form.
template <class Tile, class Visit>
void VisitFields(Tile& tile, Visit&& visit) {
  visit("type", tile.type);
  visit("subType", tile.subType);
  visit("soundDelay", tile.soundDelay);
  visit("startTime", tile.startTime);
  visit("startTimeInTicks", tile.startTimeInTicks);
  visit("durationInTicks", tile.durationInTicks);
  visit("duration", tile.duration);
  visit("score", tile.score);
}

}  // namespace

TileList::TileList(const TileList& other) : tiles_(other.tiles_) {
  size_t total = 0;
  for (const TileData& tile : tiles_) total += tile.notes.size();
  notes_.reserve(total);  // the whole pool at once: nothing moves while it fills
  for (TileData& tile : tiles_) {
    // The view is copied before its pointer is redirected, because the insert below still reads
    // from the old place.
    const TileNotes source = tile.notes;
    tile.notes.data_ = notes_.data() + notes_.size();
    notes_.insert(notes_.end(), source.begin(), source.end());
  }
}

TileList& TileList::operator=(const TileList& other) {
  // The copy is complete before this list changes; its blocks are then moved in, so the new views
  // stay valid.
  if (this != &other) *this = TileList(other);
  return *this;
}

void TileList::reserve(size_t tiles, size_t notes) {
  tiles_.reserve(tiles);
  if (notes > notes_.capacity()) Grow(notes);
}

void TileList::clear() {
  tiles_.clear();
  notes_.clear();
}

void TileList::push_back(const TileData& tile) {
  tiles_.push_back(tile);
  AdoptLastNotes();
}

void TileList::AdoptLastNotes() {
  const size_t count = tiles_.back().notes.size();
  if (notes_.size() + count > notes_.capacity()) Grow(notes_.size() + count);
  // Read after the growth, which moves the views into the pool; no growth follows.
  TileNotes& notes = tiles_.back().notes;
  const NoteData* source = notes.data_;
  notes.data_ = PoolEnd();
  // The source may lie in this very pool, from which a vector's insert must not take a range;
  // single appends within the reserved capacity are fine.
  for (size_t i = 0; i < count; ++i) notes_.push_back(source[i]);
}

void TileList::Grow(size_t capacity) {
  std::vector<NoteData> grown;
  // Doubling keeps repeated appends cheap: a full pool of 64 asked for 65 gets 128.
  grown.reserve(std::max({capacity, notes_.capacity() * 2, size_t{64}}));
  grown.assign(notes_.begin(), notes_.end());
  // Views into the pool move with it; a view elsewhere (a tile copied in) is left as it is.
  const NoteData* begin = notes_.data();
  const NoteData* end = PoolEnd();
  for (TileData& tile : tiles_) {
    const NoteData* view = tile.notes.data_;
    // std::less orders pointers even into unrelated blocks. The end counts as inside, since a tile
    // without notes points there.
    if (!std::less<>{}(view, begin) && !std::less<>{}(end, view)) {
      tile.notes.data_ = grown.data() + (view - begin);
    }
  }
  notes_ = std::move(grown);
}

Json TileJson(const TileData& tile) {
  Json element = Json::object();
  Json notes = Json::array();
  for (const NoteData& note : tile.notes) notes.push_back(note);
  element["notes"] = std::move(notes);
  VisitFields(tile,
              [&](const char* key, const auto& field) { json_record::Put(element, key, field); });
  return element;
}

void to_json(Json& json, const TileList& tiles) {
  json = Json::array();
  for (const TileData& tile : tiles) json.push_back(TileJson(tile));
}

void from_json(const Json& json, TileList& tiles) {
  // Filled apart from the target, so an exception on malformed input leaves `tiles` unchanged.
  TileList read;
  for (const Json& element : json.get_ref<const Json::array_t&>()) {
    json_record::RequireObject(element);
    TileData& tile = read.emplace_back();
    VisitFields(tile,
                [&](const char* key, auto& field) { json_record::Take(element, key, field); });
    auto notes = element.find("notes");
    if (notes == element.end()) continue;
    for (const Json& note : notes->get_ref<const Json::array_t&>()) {
      read.AddNote(note.get<NoteData>());
    }
  }
  tiles = std::move(read);
}

}  // namespace keystride
