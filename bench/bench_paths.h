#pragma once

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "backends/sdl/sdl_paths.h"

namespace keystride::bench {

// Ends the benchmark program with `problem` on stderr: a bench that measured the wrong thing
// would print a number that means nothing.
[[noreturn]] inline void Fail(const std::string& problem) {
  std::cerr << "bench: " << problem << "\n";
  std::exit(1);
}

// The packaged resources, found beside the program (or in a folder above it) as the game finds
// them, wherever the bench runs from.
inline const std::filesystem::path& Resources() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path found = SdlPaths::ResourcesDir();
    if (found.empty()) {
      Fail("no \"resources\" folder beside the program or in a folder above it");
    }
    return found;
  }();
  return dir;
}

// A file of the repository's content (songs), which sits beside the resources (a build folder
// holds a link to them, so the link is followed first).
inline std::filesystem::path ContentFile(const std::string& relative) {
  std::error_code error;
  const std::filesystem::path resources = std::filesystem::canonical(Resources(), error);
  std::filesystem::path file = resources.parent_path() / "content" / relative;
  if (!std::filesystem::is_regular_file(file, error)) Fail("missing " + file.string());
  return file;
}

}  // namespace keystride::bench
