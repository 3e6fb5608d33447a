#include "song/asset_downloader.h"

#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/storage.h"
#include "platform/time/scheduler.h"

namespace keystride {
namespace fs = std::filesystem;

namespace {

// The largest index of kept downloads read: an entry is about a hundred bytes.
constexpr uint64_t kMaxIndexBytes = 4 << 20;

uint32_t Fnv1a(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

std::string HiddenName(const std::string& url, const std::string& name) {
  return std::to_string(Fnv1a(url)) + std::to_string(Fnv1a(name));
}

}  // namespace

std::string AssetDownloader::Resolve(const std::string& url) const {
  const std::string resolved = url.starts_with('/') ? contentURL_ + url : url;
  // Addresses come from downloaded tables too: a local file is read only under the content
  // address the player configured, never because a table names it.
  const bool web = resolved.starts_with("http://") || resolved.starts_with("https://");
  const bool configured = !contentURL_.empty() && resolved.starts_with(contentURL_ + "/");
  return web || configured ? resolved : std::string();
}

TaskHandle AssetDownloader::DownloadAndCacheAsset(const std::string& path, int32_t version,
                                                  ProgressCallback progress, FailCallback fail,
                                                  FinishedCallback finished, bool hideRealFileName,
                                                  double timeout) {
  const std::string url = Resolve(path);
  if (url.empty()) return StartTask(Refuse(path, std::move(fail)));
  bool fromCache = false;
  Fetch fetch{.source = ChooseSource(url, version, fromCache),
              .callbacks = {std::move(progress), std::move(fail), std::move(finished)},
              .timeout = timeout};
  if (!fromCache) fetch.keep = CopyTarget{url, version, hideRealFileName};
  return StartTask(Run(std::move(fetch)));
}

TaskHandle AssetDownloader::DownloadAsset(const std::string& url, ProgressCallback progress,
                                          FailCallback fail, FinishedCallback finished,
                                          double timeout) {
  const std::string resolved = Resolve(url);
  if (resolved.empty()) return StartTask(Refuse(url, std::move(fail)));
  return StartTask(
      Run(Fetch{.source = resolved,
                .callbacks = {std::move(progress), std::move(fail), std::move(finished)},
                .timeout = timeout,
                .logErrors = false}));
}

Task AssetDownloader::Refuse(std::string url, FailCallback fail) {
  co_await NextFrame();  // failures are reported after the call, as a network failure is
  // A path with no content server configured is the ordinary offline start, not an error.
  const bool offline = url.starts_with('/') && contentURL_.empty();
  const std::string why = (offline ? "no content server for " : "refused address ") + url;
  if (offline) {
    Log::Info(why);
  } else {
    Log::Error("Download error: " + why);
  }
  if (fail) fail(why);
}

Task AssetDownloader::Run(Fetch fetch) {
  const Callbacks& callbacks = fetch.callbacks;
  WebRequest request(fetch.source);
  request.Send();
  bool stalled = false;
  co_await AwaitTransfer(request, callbacks.progress, fetch.timeout, stalled);
  if (stalled) {
    if (callbacks.fail) callbacks.fail("Request timed out");
    co_return;  // the request is abandoned with its frame
  }
  co_await NextFrame();
  if (!request.succeeded()) {
    if (fetch.logErrors) Log::Error("Download error: " + request.error());
    if (callbacks.fail) callbacks.fail(request.error());
    co_return;
  }
  if (fetch.keep && callbacks.finished) KeepCopy(*fetch.keep, request);
  if (callbacks.finished) callbacks.finished(request);
}

Task AssetDownloader::AwaitTransfer(WebRequest& request, const ProgressCallback& progress,
                                    double timeout, bool& stalled) {
  Scheduler& scheduler = Scheduler::Main(engine());
  double lastAdvance = scheduler.RealTime();
  float lastProgress = 0;
  size_t lastBytes = 0;
  while (!request.isDone()) {
    float fraction = request.progress();
    if (progress) progress(fraction);
    // Bytes count as progress too: a response of unknown length reports 0 until it is done.
    if (fraction > lastProgress || request.downloadedBytes() > lastBytes) {
      lastProgress = fraction;
      lastBytes = request.downloadedBytes();
      lastAdvance = scheduler.RealTime();
    } else if (scheduler.RealTime() - lastAdvance >= timeout) {
      stalled = true;
      co_return;
    }
    co_await RealSeconds(POLL_SECONDS);
  }
}

std::string AssetDownloader::ChooseSource(const std::string& url, int32_t version,
                                          bool& fromCache) {
  auto& assets = Index().assets;
  auto it = assets.find(url);
  if (it == assets.end()) return url;
  const DownloadedAssetItem& item = it->second;
  bool own = IsOwnCopy(item.localPath);
  std::error_code ec;
  if (own && item.version == version && fs::is_regular_file(item.localPath, ec)) {
    fromCache = true;
    return WebRequest::FileUrl(item.localPath);
  }
  // A copy of another version stays until the new one replaces it, so a kill in between
  // leaves a whole file behind.
  assets.erase(it);
  return url;
}

void AssetDownloader::KeepCopy(const CopyTarget& target, const WebRequest& response) {
  std::string path = CopyFolder() + CopyName(target.url, target.hideRealFileName);
  std::string error;
  if (!Storage::WriteFileAtomic(path, response.data(), &error)) {
    Log::Warning("Could not keep a copy of " + target.url + ": " + error);
    return;
  }
  auto& assets = Index().assets;
  // Plain names of two addresses can meet; the copy now belongs to this address only.
  std::erase_if(assets, [&](const auto& entry) {
    return entry.second.localPath == path && entry.first != target.url;
  });
  assets[target.url] = {target.url, path, target.version, engine().clock().UtcMillis()};
  SaveIndex();
}

void AssetDownloader::SetAside(const std::string& path) {
  auto& assets = Index().assets;
  auto it = assets.find(Resolve(path));
  if (it == assets.end()) return;
  if (IsOwnCopy(it->second.localPath)) {
    std::error_code ec;
    fs::rename(it->second.localPath, it->second.localPath + ".unreadable", ec);
  }
  Log::Warning("The kept copy of " + it->first + " does not read; it was set aside");
  assets.erase(it);
  SaveIndex();
}

std::string AssetDownloader::CopyName(const std::string& url, bool hideRealFileName) const {
  size_t slash = url.rfind('/');
  std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
  if (hideRealFileName) name = HiddenName(url, name);
  std::erase(name, '%');
  if (!Storage::IsSafeName(name)) name = HiddenName(url, name);
  return name;
}

std::string AssetDownloader::CopyFolder() const {
  return engine().Service<Storage>().WritablePath(COPY_FOLDER) + fs::path::preferred_separator;
}

bool AssetDownloader::IsOwnCopy(const std::string& localPath) const {
  const std::string folder = CopyFolder();
  if (localPath.rfind(folder, 0) != 0) return false;
  return Storage::IsSafeName(std::string_view(localPath).substr(folder.size()));
}

DownloadedAssetDatabase& AssetDownloader::Index() {
  if (!database_) {
    auto bytes = Storage::ReadFile(engine().Service<Storage>().WritablePath(INDEX_FILE_NAME),
                                   kMaxIndexBytes);
    std::optional<DownloadedAssetDatabase> read;
    if (bytes)
      read = FromJsonText<DownloadedAssetDatabase>(std::string(bytes->begin(), bytes->end()));
    database_ = read ? std::move(*read) : DownloadedAssetDatabase{};
  }
  return *database_;
}

void AssetDownloader::SaveIndex() {
  std::string error;
  if (!Storage::WriteFileAtomic(engine().Service<Storage>().WritablePath(INDEX_FILE_NAME),
                                ToJsonText(*database_), &error)) {
    Log::Warning("Could not save the download index: " + error);
  }
}

}  // namespace keystride
