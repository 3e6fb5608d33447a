#pragma once

#include <cstdio>

namespace keystride {

// While it lives, whatever the process writes to the standard error goes to the log as
// information lines instead: the libraries SDL loads to find a display or a sound card (X11,
// Wayland, ALSA, PulseAudio) print their own diagnostics there, which mean nothing to a player.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

 private:
  std::FILE* sink_ = nullptr;
  int saved_ = -1;
};

}  // namespace keystride
