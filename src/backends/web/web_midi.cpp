/*
 * Passes the page's MIDI events on to the MidiInput base. The constructor registers the instance
 * in `current` and installs gesture listeners, the first of which to fire asks the browser for
 * access. The script then calls the two exported C functions, which go through the static Note and
 * Device to the registered instance. The handlers on the ports outlive that instance, so a report
 * that finds `current` null is dropped.
 */
#include "backends/web/web_midi.h"

#include <emscripten.h>

#include <cstdlib>

namespace keystride {
namespace {

WebMidi* current = nullptr;

constexpr int kNoteOn = 0x90;
constexpr int kNoteOff = 0x80;

// clang-format off
EM_JS(void, AskForMidiAtFirstGesture, (), {
  if (!navigator.requestMIDIAccess) return;
  const types = ["touchend", "pointerup", "mousedown", "keydown"];
  const ask = () => {
    for (const type of types) document.removeEventListener(type, ask, true);
    const device = (port, connected) => {
      const name = stringToNewUTF8(port.name || port.id || "MIDI keyboard");
      Module["_keystride_web_midi_device"](name, connected ? 1 : 0);
    };
    const listen = (input) => {
      input.onmidimessage = (message) => {
        const data = message.data;
        if (data && data.length >= 3) Module["_keystride_web_midi_message"](data[0], data[1], data[2]);
      };
      device(input, true);
    };
    navigator.requestMIDIAccess().then((access) => {
      access.inputs.forEach(listen);
      access.onstatechange = (event) => {
        if (event.port.type !== "input") return;
        if (event.port.state === "connected") listen(event.port);
        else device(event.port, false);
      };
    }, () => {});
  };
  for (const type of types) document.addEventListener(type, ask, true);
});
// clang-format on

}  // namespace

WebMidi::WebMidi(Engine& engine) : MidiInput(engine) {
  current = this;
  AskForMidiAtFirstGesture();
}

// A newer instance may have replaced this one in `current`; clearing it regardless would silence
// the newer one.
WebMidi::~WebMidi() {
  if (current == this) current = nullptr;
}

void WebMidi::Note(int key, int velocity) {
  if (current) current->NoteReported(key, velocity);
}

void WebMidi::Device(const std::string& name, bool connected) {
  if (!current) return;
  if (connected) {
    current->DeviceConnected(name);
  } else {
    current->DeviceDisconnected(name);
  }
}

}  // namespace keystride

extern "C" EMSCRIPTEN_KEEPALIVE void keystride_web_midi_message(int status, int key, int velocity) {
  // The low four bits hold the channel, so a note is heard on any of them: 0x93 becomes 0x90.
  const int kind = status & 0xF0;
  // A note-on with velocity 0 passes through unchanged and so reports the same as a note-off.
  if (kind == keystride::kNoteOn) keystride::WebMidi::Note(key, velocity);
  if (kind == keystride::kNoteOff) keystride::WebMidi::Note(key, 0);
}

// Takes the name, which the page's script allocated.
extern "C" EMSCRIPTEN_KEEPALIVE void keystride_web_midi_device(char* name, int connected) {
  keystride::WebMidi::Device(name, connected != 0);
  std::free(name);
}
