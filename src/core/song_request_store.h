#pragma once

#include <string>
#include <vector>

#include "core/song_request_model.h"

namespace keystride {

class Engine;

// The player's song requests, one JSON record a line in FILE_NAME of the writable folder. The
// records hold e-mail addresses, so the file is readable by its owner alone and never leaves
// the folder; each request replaces the file atomically with one more line.
class SongRequestStore {
 public:
  static constexpr const char* FILE_NAME = "song_requests.jsonl";

  explicit SongRequestStore(Engine& engine) : engine_(engine) {}

  // Adds the request; false, with the file as it was, when it cannot be written.
  bool Keep(const SongRequestModel& request);
  // Every request kept, oldest first; lines that do not read are skipped.
  std::vector<SongRequestModel> ReadAll() const;

 private:
  std::string Path() const;

  Engine& engine_;
};

}  // namespace keystride
