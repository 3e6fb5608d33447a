/*
 * Checks in the Late phase whether the run should end, and turns a screenshot that was not saved
 * into exit code 1. OnFrame tries the shot once and quits; OnQuit reports a run that stopped
 * before the shot was tried.
 */
#include "run_control.h"

#include <cstdio>

#include "platform/core/log.h"
#include "platform/render/renderer.h"

namespace keystride {

RunControl::RunControl(Engine& engine, const AppOptions& options)
    : engine_(engine), options_(options) {}

void RunControl::OnFrame(FramePhase phase) {
  // After the frame's updates, tweens and late hooks: the screen as this frame shows it.
  if (phase != FramePhase::Late) return;
  const FrameTime& time = engine_.time();
  // The 1e-9 absorbs rounding in the clock: 1.9999999999 s counts as 2 s, so the shot is not a
  // frame late.
  if (!options_.screenshot.empty() && !shotTaken_ && time.time + 1e-9 >= options_.screenshotAt) {
    shotTaken_ = true;
    if (engine_.Service<Renderer>().SaveScreenshot(options_.screenshot)) {
      Log::Info("Saved the screenshot " + options_.screenshot.string());
    } else {
      exitCode_ = 1;
    }
    engine_.Quit();
  }
  // Zero or less means no limit; this is checked before the cast, which would make a negative
  // count huge.
  if (options_.frames > 0 && time.frameCount >= static_cast<uint64_t>(options_.frames)) {
    engine_.Quit();
  }
}

void RunControl::OnQuit() {
  if (options_.screenshot.empty() || shotTaken_) return;
  char text[160];
  std::snprintf(text, sizeof(text),
                "The run ended at %.2f s, before the screenshot's time (--at %.2f); nothing was "
                "saved",
                engine_.time().time, options_.screenshotAt);
  Log::Error(text);
  exitCode_ = 1;
}

}  // namespace keystride
