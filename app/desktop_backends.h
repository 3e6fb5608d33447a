#pragma once

#include <filesystem>
#include <string>

#include "app_options.h"
#include "platform/core/engine.h"

namespace keystride {

// The engine's folders on a desktop: the command line's, else the user's data folder and the
// "resources" folder next to the executable.
void SetDesktopFolders(EngineOptions& engineOptions, const AppOptions& options);

// The terminal shows warnings and errors; every line also goes to "keystride.log" in the data
// folder (the one of the run before is kept as "keystride.previous.log").
void StartDesktopLog(const std::filesystem::path& dataDir);

// Installs the engine's backends for this desktop: SDL's window, input and sound device, or
// with --headless the null renderer, scripted input and null audio; libcurl as the network's
// transport in both. False, with the reason in `error`, when no window opens.
bool InstallDesktopBackends(Engine& engine, const AppOptions& options, std::string& error);

}  // namespace keystride
