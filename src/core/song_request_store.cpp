#include "core/song_request_store.h"

#include <sstream>

#include "platform/core/log.h"
#include "platform/io/storage.h"

namespace keystride {
namespace {

// The largest file of kept song requests read: one is a line of about a hundred bytes.
constexpr uint64_t kMaxRequestsBytes = 4 << 20;

}  // namespace

std::string SongRequestStore::Path() const {
  return engine_.Service<Storage>().WritablePath(FILE_NAME);
}

bool SongRequestStore::Keep(const SongRequestModel& request) {
  std::string text;
  if (auto bytes = Storage::ReadFile(Path(), kMaxRequestsBytes))
    text.assign(bytes->begin(), bytes->end());
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  text += ToJsonText(request);
  text.push_back('\n');
  std::string error;
  if (Storage::WriteFileAtomic(Path(), text, &error, true)) return true;
  // The error names the file, never what the request holds.
  Log::Warning("A song request was not kept: " + error);
  return false;
}

std::vector<SongRequestModel> SongRequestStore::ReadAll() const {
  std::vector<SongRequestModel> requests;
  auto bytes = Storage::ReadFile(Path(), kMaxRequestsBytes);
  if (!bytes) return requests;
  std::istringstream lines(std::string(bytes->begin(), bytes->end()));
  for (std::string line; std::getline(lines, line);) {
    if (auto request = FromJsonText<SongRequestModel>(line))
      requests.push_back(std::move(*request));
  }
  return requests;
}

}  // namespace keystride
