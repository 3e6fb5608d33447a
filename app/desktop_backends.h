#pragma once

#include <string>

#include "app_options.h"
#include "platform/core/engine.h"

namespace keystride {

// The engine's folders on a desktop: the command line's, else the user's data folder and the
// "resources" folder next to the executable.
void SetDesktopFolders(EngineOptions& engineOptions, const AppOptions& options);

// Installs the engine's backends for this desktop: SDL's window, input and sound device, or
// with --headless the null renderer, scripted input and null audio; libcurl as the network's
// transport in both. False, with the reason in `error`, when no window opens.
bool InstallDesktopBackends(Engine& engine, const AppOptions& options, std::string& error);

}  // namespace keystride
