#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace keystride {

class Storage;

// Loads packaged sounds into memory. A caller that knows which sounds it will load next can
// have them decoded on worker threads first; `Load` then takes the decoded clip, so a bank of
// samples decodes on every core while the main thread keeps its frames coming.
class ClipLoader {
 public:
  explicit ClipLoader(const Storage& storage);
  ~ClipLoader();
  ClipLoader(const ClipLoader&) = delete;
  ClipLoader& operator=(const ClipLoader&) = delete;

  // Starts decoding these resources (names as `Load` takes them) in the background.
  void Prefetch(const std::vector<std::string>& names);
  // The resource decoded ("Piano/21" finds Piano/21.ogg), waiting for a prefetch of it if one
  // runs; null, with a warning in the log, when it is missing or does not decode.
  std::shared_ptr<const AudioClip> Load(std::string_view name);
  // These prefetched resources will not be loaded after all: a decoded one is freed now, one
  // still decoding as soon as it is done.
  void Forget(const std::vector<std::string>& names);
  // The prefetched resources held, decoded or not, until `Load` takes them.
  size_t waiting() const { return pending_.size(); }

 private:
  struct Pending {
    std::string name;
    std::shared_future<std::shared_ptr<const AudioClip>> clip;
  };
  const Storage& storage_;
  std::unordered_map<std::string, Pending> pending_;  // by path
  std::vector<std::thread> workers_;
};

}  // namespace keystride
