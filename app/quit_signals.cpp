/*
 * Notes SIGTERM or SIGINT in a flag, the one thing the handler does, and lets the next input phase
 * log it and quit the engine.
 */
#include "quit_signals.h"

#include <csignal>
#include <string>

#include "platform/core/log.h"

namespace keystride {
namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void NoteSignal(int number) {
  g_signal = number;
}

}  // namespace

QuitSignals::QuitSignals(Engine& engine) : engine_(engine) {
  g_signal = 0;
  std::signal(SIGTERM, NoteSignal);
  std::signal(SIGINT, NoteSignal);
}

QuitSignals::~QuitSignals() {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

bool QuitSignals::Pending() {
  return g_signal != 0;
}

void QuitSignals::OnFrame(FramePhase phase) {
  // The flag stays set, so quitRequested() keeps this from logging again.
  if (phase != FramePhase::Input || g_signal == 0 || engine_.quitRequested()) return;
  Log::Info("Quitting on signal " + std::to_string(g_signal));
  engine_.Quit();
}

}  // namespace keystride
