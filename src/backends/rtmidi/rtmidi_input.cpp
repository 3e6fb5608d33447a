/*
 * Turns note messages from MIDI ports into NoteReported calls. Open settles on the first MIDI
 * system where the game's own port can be made, and Rescan then keeps devices_ in step with that
 * system's port list, at once and later whenever Poll finds the next scan due. The own port and
 * each keyboard's connection share the callback set by Listen, which RtMidi runs on its own input
 * thread, not from Poll.
 */
#include "backends/rtmidi/rtmidi_input.h"

#include <RtMidi.h>

#include <algorithm>
#include <utility>

#include "platform/core/clock.h"
#include "platform/core/log.h"

namespace keystride {

// One open connection to a keyboard. Rescan recognises it by name, because port numbers shift as
// devices come and go; destroying it closes the connection.
struct RtMidiInput::Device {
  std::string name;
  std::unique_ptr<RtMidiIn> in;
};

namespace {

constexpr unsigned char kNoteOff = 0x80;
constexpr unsigned char kNoteOn = 0x90;

// RtMidi reports through exceptions when it cannot start, and through this callback once set;
// either way the game goes on without that port. `failed`, when given, notes an error.
void Report(RtMidiError::Type type, const std::string& text, void* failed) {
  Log::Info("MIDI: " + text);
  if (failed && type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) {
    *static_cast<bool*>(failed) = true;
  }
}

// Returns null when the MIDI system cannot be reached, so that callers simply try the next one.
std::unique_ptr<RtMidiIn> MakeIn(RtMidi::Api api) {
  try {
    auto in = std::make_unique<RtMidiIn>(api, RtMidiInput::kPortName);
    in->setErrorCallback(&Report, nullptr);
    // Drops system exclusive, timing and active sensing messages before they reach the callback.
    in->ignoreTypes(true, true, true);
    return in;
  } catch (const RtMidiError& error) {
    Log::Info("MIDI: " + error.getMessage());
    return nullptr;
  }
}

std::vector<RtMidi::Api> Apis() {
  std::vector<RtMidi::Api> apis;
  RtMidi::getCompiledApi(apis);
  // The dummy system carries no MIDI at all, and Open could otherwise settle on it.
  std::erase(apis, RtMidi::RTMIDI_DUMMY);
  return apis;
}

std::vector<std::string> PortNames(RtMidiIn& in) {
  std::vector<std::string> names;
  const unsigned count = in.getPortCount();
  for (unsigned i = 0; i < count; ++i) names.push_back(in.getPortName(i));
  return names;
}

}  // namespace

std::unique_ptr<RtMidiInput> RtMidiInput::Open(Engine& engine, const std::string& choice,
                                               std::string& problem) {
  for (RtMidi::Api api : Apis()) {
    auto in = MakeIn(api);
    if (!in) continue;
    // A virtual port does not count as open in RtMidi's eyes; only an error says it failed.
    bool failed = false;
    in->setErrorCallback(&Report, &failed);
    in->openVirtualPort(kPortName);
    // `failed` is about to go out of scope while the port lives on, so the callback must stop
    // pointing at it.
    in->setErrorCallback(&Report, nullptr);
    if (failed) continue;
    std::unique_ptr<RtMidiInput> input(new RtMidiInput(engine, std::move(in), choice));
    // Connects keyboards that are already plugged in without waiting for the first Poll.
    input->Rescan();
    return input;
  }
  problem = "no MIDI system (neither the ALSA sequencer nor a JACK server answers)";
  return nullptr;
}

// Opens each system only long enough to read its names. Wanted is not applied, so pass-through
// ports are listed as well.
std::vector<RtMidiInput::Port> RtMidiInput::ListPorts() {
  std::vector<Port> ports;
  for (RtMidi::Api api : Apis()) {
    auto in = MakeIn(api);
    if (!in) continue;
    for (std::string& name : PortNames(*in)) ports.push_back({RtMidi::getApiName(api), name});
  }
  return ports;
}

// api_ is read from own_, so own_ must stay declared before it in the class.
RtMidiInput::RtMidiInput(Engine& engine, std::unique_ptr<RtMidiIn> own, std::string choice)
    : MidiInput(engine),
      own_(std::move(own)),
      api_(RtMidi::getApiName(own_->getCurrentApi())),
      choice_(std::move(choice)) {
  Listen(*own_);
  Log::Info("MIDI: input port \"" + std::string(kPortName) + "\" open on " + api_);
}

RtMidiInput::~RtMidiInput() = default;

void RtMidiInput::Listen(RtMidiIn& in) {
  in.setCallback(
      [](double, std::vector<unsigned char>* message, void* self) {
        // Notes take three bytes; shorter messages, such as a program change, are skipped.
        if (!message || message->size() < 3) return;
        // The low four bits are the channel, and notes count on every channel: 0x93 becomes 0x90,
        // a note on.
        const unsigned char kind = (*message)[0] & 0xF0;
        auto& input = *static_cast<RtMidiInput*>(self);
        if (kind == kNoteOn) input.NoteReported((*message)[1], (*message)[2]);
        // A release is reported as velocity 0, just like a note-on with velocity 0, which MIDI
        // also uses for a release.
        if (kind == kNoteOff) input.NoteReported((*message)[1], 0);
      },
      this);
}

// A keyboard is any port but the game's own and the systems' pass-throughs; on JACK the
// keyboards are the capture ports of its "system" client, the rest being programs that connect
// to the game's port themselves.
bool RtMidiInput::Wanted(const std::string& name) const {
  // Comes first so that no choice can connect the game to itself.
  if (name.find(kPortName) != std::string::npos) return false;
  // A named choice skips the tests below, so it can also pick a pass-through port.
  if (choice_ != "auto") return name.find(choice_) != std::string::npos;
  if (name.find("Midi Through") != std::string::npos) return false;
  return own_->getCurrentApi() != RtMidi::UNIX_JACK || name.rfind("system:", 0) == 0;
}

void RtMidiInput::Poll() {
  if (engine().clock().Now() >= nextScan_) Rescan();
}

void RtMidiInput::Rescan() {
  nextScan_ = engine().clock().Now() + kRescanSeconds;
  const std::vector<std::string> ports = PortNames(*own_);
  std::erase_if(devices_, [&](const std::unique_ptr<Device>& device) {
    if (std::find(ports.begin(), ports.end(), device->name) != ports.end()) return false;
    Log::Info("MIDI: " + device->name + " was pulled out");
    DeviceDisconnected(device->name);
    return true;
  });
  // openPort takes the position in the list, so `i` must index the very list read above.
  for (unsigned i = 0; i < ports.size(); ++i) {
    const std::string& name = ports[i];
    const bool open = std::any_of(devices_.begin(), devices_.end(),
                                  [&](const auto& device) { return device->name == name; });
    if (open || !Wanted(name)) continue;
    auto in = MakeIn(own_->getCurrentApi());
    if (!in) continue;
    // The callback is in place before the port opens, so the first notes are not missed.
    Listen(*in);
    in->openPort(i, kPortName);
    // A port that would not open is not recorded, so the next scan tries it again. DeviceConnected
    // is called only for connections that really opened.
    if (!in->isPortOpen()) continue;
    Log::Info("MIDI: listening to " + name);
    DeviceConnected(name);
    devices_.push_back(std::make_unique<Device>(Device{name, std::move(in)}));
  }
}

}  // namespace keystride
