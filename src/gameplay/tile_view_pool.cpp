/*
 * Keeps idle views in two queues of plain pointers that it never deletes, so the views must
 * outlive their stay here. Popping takes the front one and calls a factory only when the queue is
 * empty.
 */
#include "gameplay/tile_view_pool.h"

#include "gameplay/note_multi.h"
#include "gameplay/note_simple.h"

namespace keystride {

void TileViewPool::Fill(int count) {
  for (int i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    simple_.push_back(&makeSimple_("simple_" + number));
    multi_.push_back(&makeMulti_("multi_" + number));
  }
}

NoteSimple& TileViewPool::PopSimple(const std::string& name) {
  if (simple_.empty()) simple_.push_back(&makeSimple_(name));
  NoteSimple* view = simple_.front();
  simple_.pop_front();
  return *view;
}

NoteMulti& TileViewPool::PopMulti(const std::string& name) {
  if (multi_.empty()) multi_.push_back(&makeMulti_(name));
  NoteMulti* view = multi_.front();
  multi_.pop_front();
  return *view;
}

void TileViewPool::Push(NoteSimple& view) {
  view.Reset();
  // The cast is unchecked, so IsLongNote must be true for NoteMulti views alone.
  if (view.IsLongNote()) {
    multi_.push_back(static_cast<NoteMulti*>(&view));
  } else {
    simple_.push_back(&view);
  }
}

}  // namespace keystride
