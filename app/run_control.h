#pragma once

#include "app_options.h"
#include "platform/core/engine.h"

namespace keystride {

// Ends a run when the command line says so: after a number of frames, or once the screenshot
// has been taken at its time.
class RunControl : public EngineService {
 public:
  RunControl(Engine& engine, const AppOptions& options);

  void OnFrame(FramePhase phase) override;
  // A screenshot still to take when the run ends is a failure.
  void OnQuit() override;
  int exitCode() const { return exitCode_; }

 private:
  Engine& engine_;
  AppOptions options_;
  int exitCode_ = 0;
  bool shotTaken_ = false;
};

}  // namespace keystride
