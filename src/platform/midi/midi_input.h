#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/midi/midi_note.h"

namespace keystride {

// This frame's MIDI keys and keyboards, built in the Input phase from what a backend reported
// since the last frame. Backends report from their own threads (a MIDI library's callback), so
// reporting is safe from any thread; everything else belongs to the main thread.
class MidiInput : public EngineService {
 public:
  explicit MidiInput(Engine& engine) : engine_(engine) {}
  // Tests and headless runs get scripted MIDI; the desktop and the page install theirs.
  static std::unique_ptr<MidiInput> CreateDefault(Engine& engine);

  // The keys that went down or up since the last frame, in the order they arrived.
  const std::vector<MidiNote>& notes() const { return notes_; }
  // The keyboards connected now, by name, and those pulled out since the last frame.
  const std::vector<std::string>& devices() const { return devices_; }
  const std::vector<std::string>& unplugged() const { return unplugged_; }
  bool connected() const { return !devices_.empty(); }
  // The MIDI system in use ("alsa", "jack", "web", "scripted"; "none" without one) and the
  // game's own input port on it (empty without one).
  virtual std::string api() const = 0;
  virtual std::string port() const { return ""; }

  void OnFrame(FramePhase phase) override;
  // Holds the calling thread until `count` key events wait for the next frame, or `seconds` of
  // real time have passed; false on the time-out. For a script that plays in step with a
  // keyboard while its own clock stands still.
  bool WaitForNotes(size_t count, double seconds);

 protected:
  void NoteReported(int key, int velocity);
  void DeviceConnected(const std::string& name);
  void DeviceDisconnected(const std::string& name);
  // Backends that are not called back read their device here, at the start of the Input phase.
  virtual void Poll() {}
  Engine& engine() const { return engine_; }

 private:
  struct DeviceChange {
    std::string name;
    bool connected = false;
  };

  Engine& engine_;
  std::mutex mutex_;
  std::condition_variable noteArrived_;
  std::vector<MidiNote> pendingNotes_;
  std::vector<DeviceChange> pendingDevices_;
  std::vector<MidiNote> notes_;
  std::vector<std::string> devices_;
  std::vector<std::string> unplugged_;
};

}  // namespace keystride
