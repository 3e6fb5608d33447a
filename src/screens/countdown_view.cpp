/*
 * Runs the ring and the number as one combined tween, so that pausing or killing it acts on both
 * at once. DoCountdown builds it, Update holds it while the view is covered, and StopCountdown
 * drops it without completing it.
 */
#include "screens/countdown_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/time/sequence.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_event_system.h"

namespace keystride {

void CountdownView::DoCountdown(float duration, float timePerStep,
                                std::function<void()> onComplete) {
  StopCountdown();
  _currentCountdown = duration;
  gameObject().SetActive(true);
  ShowCount();
  Image* ring = _imgCountdown;
  if (ring) ring->fillAmount = 0;
  TweenManager& tweens = engine().Service<TweenManager>();
  const Tween fill = tweens.To<float>([ring] { return ring ? ring->fillAmount : 0.0f; },
                                      [ring](float value) {
                                        if (ring) ring->fillAmount = value;
                                      },
                                      1.0f, duration);
  // Rounded up so that a partial step still ticks: 5 seconds in steps of 2 make 3 ticks, ending at
  // -1, which ShowCount displays as 0.
  const int steps = timePerStep > 0 ? static_cast<int>(std::ceil(duration / timePerStep)) : 0;
  Sequence ticks = tweens.CreateSequence();
  // The wait comes before the subtraction, so the full duration stays on the label for the first
  // step.
  ticks.AppendInterval(timePerStep).AppendCallback([this, timePerStep] {
    _currentCountdown -= timePerStep;
    ShowCount();
  });
  // A step of zero or less gives no steps, so at least one loop is set.
  ticks.SetLoops(std::max(steps, 1));
  Sequence countdown = tweens.CreateSequence();
  countdown.Append(fill).Join(ticks).SetLink(gameObject());
  if (onComplete) countdown.OnComplete(std::move(onComplete));
  _tween = countdown;
}

void CountdownView::Update() {
  const auto* ui = engine().FindService<UIEventSystem>();
  // Set anew on each update, so the countdown resumes by itself once uncovered.
  _tween.SetPaused(ui && ui->IsCovered(gameObject()));
}

void CountdownView::StopCountdown() {
  _tween.Kill();
  _tween = {};
}

void CountdownView::ShowCount() {
  if (!_txtCountdown) return;
  // Rounding hides the small errors of repeated float subtraction, so 6.9999 still reads 7.
  _txtCountdown->text = std::to_string(std::max(0L, std::lround(_currentCountdown)));
}

}  // namespace keystride
