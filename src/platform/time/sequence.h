#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/time/tween.h"

namespace keystride {

namespace detail {

// Children placed on one timeline. A child tween must be fresh (not started, not in another
// sequence); endless children play once.
class SequenceCore : public TweenCore {
 public:
  void Insert(double at, std::shared_ptr<TweenCore> child);
  double end() const { return duration; }
  double lastStart() const { return lastStart_; }
  void Extend(double to) { duration = std::max(duration, to); }
  bool LinksTo(const GameObject& object) const override;

 protected:
  void Apply(double position, int loop) override;
  void OnLoopRestart() override;

 private:
  struct Child {
    double start;
    std::shared_ptr<TweenCore> tween;
  };
  std::vector<Child> children_;
  double lastStart_ = 0;
};

}  // namespace detail

// A handle on a sequence: tweens, intervals and callbacks on one timeline, itself a tween.
// Made by TweenManager::CreateSequence.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(const std::shared_ptr<detail::SequenceCore>& core) : Tween(core), seq_(core) {}

  // After everything placed so far.
  Sequence& Append(const Tween& tween);
  // At the same time as the last appended or inserted item.
  Sequence& Join(const Tween& tween);
  Sequence& Insert(double at, const Tween& tween);
  Sequence& AppendInterval(double seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(double at, std::function<void()> callback);

 private:
  void Place(double at, const Tween& tween);
  std::weak_ptr<detail::SequenceCore> seq_;
};

}  // namespace keystride
