#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace keystride {

class NoteMulti;
class NoteSimple;

// The idle short and long tile views of a board. A view taken while none is idle is made anew
// (by the factory of its kind, named as asked); a view given back is parked (Reset) and waits
// at the end of its queue, so views are reused in the order they were given back.
class TileViewPool {
 public:
  using MakeSimple = std::function<NoteSimple&(const std::string& name)>;
  using MakeMulti = std::function<NoteMulti&(const std::string& name)>;

  TileViewPool(MakeSimple makeSimple, MakeMulti makeMulti)
      : makeSimple_(std::move(makeSimple)), makeMulti_(std::move(makeMulti)) {}

  // Makes `count` idle views of each kind, named "simple_<i>" and "multi_<i>".
  void Fill(int count);
  NoteSimple& PopSimple(const std::string& name);
  NoteMulti& PopMulti(const std::string& name);
  // Parks `view` and puts it back in the queue of its kind.
  void Push(NoteSimple& view);

  size_t IdleSimpleCount() const { return simple_.size(); }
  size_t IdleMultiCount() const { return multi_.size(); }

 private:
  MakeSimple makeSimple_;
  MakeMulti makeMulti_;
  std::deque<NoteSimple*> simple_;
  std::deque<NoteMulti*> multi_;
};

}  // namespace keystride
