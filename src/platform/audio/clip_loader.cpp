#include "platform/audio/clip_loader.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>

#include "platform/audio/vorbis_decoder.h"
#include "platform/core/log.h"
#include "platform/io/storage.h"

namespace keystride {
namespace {

using ClipPtr = std::shared_ptr<const AudioClip>;

struct Job {
  std::string name;
  std::filesystem::path path;
  std::promise<ClipPtr> result;
};

// A piano sample is about 40 kB; a few minutes of music fit well within this.
constexpr uint64_t kMaxClipBytes = 16 << 20;

ClipPtr Decode(VorbisDecoder& decoder, const std::string& name, const std::filesystem::path& path) {
  auto bytes = Storage::ReadFile(path, kMaxClipBytes);
  if (!bytes) {
    Log::Warning("Audio: cannot read sound \"" + name + "\"");
    return nullptr;
  }
  std::string error;
  auto clip = decoder.Decode(*bytes, name, &error);
  if (!clip) Log::Warning("Audio: sound \"" + name + "\" does not decode: " + error);
  return clip;
}

// A worker thread decodes in a heap arena of its own, which would keep the decoders' freed
// memory (some 100 KB a thread) resident for the life of the process. Under AddressSanitizer the
// heap is the sanitizer's, and glibc's trim reads arenas that were never set up.
#if defined(__SANITIZE_ADDRESS__)
#define KEYSTRIDE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEYSTRIDE_ASAN 1
#endif
#endif
void ReleaseFreeHeapMemory() {
#if defined(__GLIBC__) && !defined(KEYSTRIDE_ASAN)
  malloc_trim(0);
#endif
}

}  // namespace

ClipLoader::ClipLoader(const Storage& storage) : storage_(storage) {}

ClipLoader::~ClipLoader() {
  for (auto& worker : workers_) worker.join();
}

void ClipLoader::Prefetch(const std::vector<std::string>& names) {
#ifdef __EMSCRIPTEN__
  return;  // a page has no threads: each sound decodes when Load asks for it
#endif
  for (auto& worker : workers_) worker.join();
  workers_.clear();
  auto jobs = std::make_shared<std::vector<Job>>();
  for (const auto& name : names) {
    auto path = storage_.FindResource(name);
    if (!path || pending_.contains(path->string())) continue;
    Job& job = jobs->emplace_back(Job{name, *path, {}});
    pending_[path->string()] = {name, job.result.get_future().share()};
  }
  if (jobs->empty()) return;
  auto next = std::make_shared<std::atomic<size_t>>(0);
  size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  threads = std::min(threads, jobs->size());
  for (size_t i = 0; i < threads; ++i) {
    workers_.emplace_back([jobs, next] {
      {
        VorbisDecoder decoder;  // the samples share their setup: a worker builds it once
        for (size_t index; (index = next->fetch_add(1)) < jobs->size();) {
          Job& job = (*jobs)[index];
          job.result.set_value(Decode(decoder, job.name, job.path));
          // Only the loader's future holds the clip now: forgotten, it is freed here.
          std::promise<ClipPtr>().swap(job.result);
        }
      }
      ReleaseFreeHeapMemory();  // as each worker runs out of work, not after the last one
    });
  }
}

std::shared_ptr<const AudioClip> ClipLoader::Load(std::string_view name) {
  auto path = storage_.FindResource(name);
  if (!path) {
    Log::Warning("Audio: no sound resource \"" + std::string(name) + "\"");
    return nullptr;
  }
  auto pending = pending_.find(path->string());
  if (pending == pending_.end()) {
    VorbisDecoder decoder;
    return Decode(decoder, std::string(name), *path);
  }
  ClipPtr clip = pending->second.clip.get();
  pending_.erase(pending);
  return clip;
}

void ClipLoader::Forget(const std::vector<std::string>& names) {
  std::erase_if(pending_, [&](const auto& entry) {
    return std::find(names.begin(), names.end(), entry.second.name) != names.end();
  });
}

}  // namespace keystride
