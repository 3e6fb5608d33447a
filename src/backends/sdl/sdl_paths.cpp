#include "backends/sdl/sdl_paths.h"

#include <SDL.h>

namespace keystride {
namespace fs = std::filesystem;

namespace {

// Takes an SDL-allocated folder path, frees it, and answers it without SDL's trailing separator
// (empty for null).
fs::path TakeSdlPath(char* path) {
  if (!path) return {};
  fs::path result = path;
  SDL_free(path);
  return result.has_filename() ? result : result.parent_path();
}

}  // namespace

fs::path SdlPaths::DataDir(const std::string& applicationName) {
  // An empty organisation keeps the folder at <data home>/<name>, where it always was.
  return TakeSdlPath(SDL_GetPrefPath("", applicationName.c_str()));
}

fs::path SdlPaths::ResourcesDir() {
  for (fs::path dir = TakeSdlPath(SDL_GetBasePath()); !dir.empty(); dir = dir.parent_path()) {
    std::error_code ec;
    if (fs::is_directory(dir / "resources", ec)) return dir / "resources";
    if (dir == dir.parent_path()) break;
  }
  return {};
}

}  // namespace keystride
