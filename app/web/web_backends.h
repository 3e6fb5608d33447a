#pragma once

#include <string>

#include "platform/core/engine.h"

namespace keystride {

// The browser page's backends: SDL on the page's canvas for drawing, input and sound, the
// browser's fetch for web requests, the page's visibility as the application's pause, and Web
// MIDI's keyboards.
bool InstallWebBackends(Engine& engine, std::string& error);

}  // namespace keystride
