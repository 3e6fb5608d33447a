/*
 * Carries key and device events from the threads that report them to the frame that plays them.
 * Reports queue in pending lists under `mutex_`; the Input phase swaps those lists out under the
 * same lock and works on them unlocked, so a reporting thread waits for a swap at most. Notes pass
 * through as they came, while device changes are replayed in order against the known names.
 */
#include "platform/midi/midi_input.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/core/clock.h"
#include "platform/midi/scripted_midi.h"

namespace keystride {

std::unique_ptr<MidiInput> MidiInput::CreateDefault(Engine& engine) {
  return std::make_unique<ScriptedMidi>(engine);
}

void MidiInput::NoteReported(int key, int velocity) {
  // A bad key is dropped, but a velocity is clamped: 200 becomes 127, and -5 becomes 0, an up.
  if (key < 0 || key > 127) return;
  MidiNote note{key, std::clamp(velocity, 0, 127), engine_.clock().Now()};
  {
    std::lock_guard lock(mutex_);
    pendingNotes_.push_back(note);
  }
  noteArrived_.notify_all();
  // The frame loop's wait ends: the key is played now, not at the next paced frame.
  engine_.clock().Wake();
}

bool MidiInput::WaitForNotes(size_t count, double seconds) {
  std::unique_lock lock(mutex_);
  return noteArrived_.wait_for(lock, std::chrono::duration<double>(seconds),
                               [&] { return pendingNotes_.size() >= count; });
}

void MidiInput::DeviceConnected(const std::string& name) {
  std::lock_guard lock(mutex_);
  pendingDevices_.push_back({name, true});
}

void MidiInput::DeviceDisconnected(const std::string& name) {
  std::lock_guard lock(mutex_);
  pendingDevices_.push_back({name, false});
}

void MidiInput::OnFrame(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  // Runs before the lock is taken, because a backend reporting from here locks `mutex_` itself.
  // Its notes still make this frame.
  Poll();
  notes_.clear();
  unplugged_.clear();
  std::vector<DeviceChange> changes;
  {
    std::lock_guard lock(mutex_);
    std::swap(notes_, pendingNotes_);
    std::swap(changes, pendingDevices_);
  }
  for (DeviceChange& change : changes) {
    auto known = std::find(devices_.begin(), devices_.end(), change.name);
    // Repeated connects and unknown disconnects change nothing. A plug and unplug within one frame
    // leaves `devices_` as it was but still lists the name in `unplugged_`.
    if (change.connected && known == devices_.end()) {
      devices_.push_back(std::move(change.name));
    } else if (!change.connected && known != devices_.end()) {
      devices_.erase(known);
      unplugged_.push_back(std::move(change.name));
    }
  }
}

}  // namespace keystride
