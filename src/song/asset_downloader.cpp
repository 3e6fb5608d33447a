/*
 * Downloads assets and keeps copies of them on disk, indexed by address and version. A request is
 * resolved to a full address, ChooseSource picks the kept copy or the network, and Run carries out
 * the transfer and reports through the callbacks. A new download is stored by KeepCopy as the
 * copy, a small entry file beside it and a line in the index. The index is loaded on first use,
 * and when it cannot be read it is rebuilt from the entry files.
 */
#include "song/asset_downloader.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/storage.h"

namespace keystride {
namespace fs = std::filesystem;

namespace {

// The largest index of kept downloads read: an entry is about a hundred bytes.
constexpr uint64_t kMaxIndexBytes = 4 << 20;

// The 32-bit FNV-1a hash, which relies on unsigned overflow wrapping. Reading bytes as unsigned
// char gives the same value whether or not plain char is signed.
uint32_t Fnv1a(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

// Two decimal hashes joined, so the result holds digits only and is the same each time for the
// same address.
std::string HiddenName(const std::string& url, const std::string& name) {
  return std::to_string(Fnv1a(url)) + std::to_string(Fnv1a(name));
}

}  // namespace

std::string AssetDownloader::Resolve(const std::string& url) const {
  const std::string resolved = url.starts_with('/') ? contentURL_ + url : url;
  // Addresses come from downloaded tables too: a local file is read only under the content
  // address the player configured, never because a table names it.
  const bool web = resolved.starts_with("http://") || resolved.starts_with("https://");
  // The slash is part of the test, so an address that merely begins with the same characters, such
  // as the content address followed by "2/", does not count as lying under it.
  const bool configured = !contentURL_.empty() && resolved.starts_with(contentURL_ + "/");
  // An empty result means refused. A path starting with "/" ends up here too when no content
  // address is set, since it then stays a bare path.
  return web || configured ? resolved : std::string();
}

WebLimits AssetDownloader::LimitsOf(DownloadKind kind) {
  const bool song = kind == DownloadKind::Song;
  return {.maxBytes = song ? SONG_MAX_BYTES : RECORD_MAX_BYTES,
          .lowSpeedBytes = LOW_SPEED_BYTES,
          .lowSpeedSeconds = LOW_SPEED_SECONDS,
          .deadlineSeconds = song ? SONG_DEADLINE : RECORD_DEADLINE};
}

TaskHandle AssetDownloader::DownloadAndCacheAsset(DownloadKind kind, const std::string& path,
                                                  int32_t version, ProgressCallback progress,
                                                  FailCallback fail, FinishedCallback finished,
                                                  bool hideRealFileName, double timeout) {
  const std::string url = Resolve(path);
  // Refusals also run as a task, so the caller gets a handle and hears of the failure through the
  // fail callback in either case.
  if (url.empty()) return StartTask(Refuse(path, std::move(fail)));
  bool fromCache = false;
  Fetch fetch{.source = ChooseSource(url, version, fromCache),
              .callbacks = {std::move(progress), std::move(fail), std::move(finished)},
              .timeout = timeout,
              .limits = LimitsOf(kind)};
  // Only a network download is kept. A cached copy is read through the same Run by its file
  // address and must not be written over itself.
  if (!fromCache) fetch.keep = CopyTarget{url, version, hideRealFileName};
  return StartTask(Run(std::move(fetch)));
}

// Neither looks in the index nor keeps a copy. Errors are left out of the log here, except for a
// response that is too large, but the fail callback still receives them.
TaskHandle AssetDownloader::DownloadAsset(DownloadKind kind, const std::string& url,
                                          ProgressCallback progress, FailCallback fail,
                                          FinishedCallback finished, double timeout) {
  const std::string resolved = Resolve(url);
  if (resolved.empty()) return StartTask(Refuse(url, std::move(fail)));
  return StartTask(
      Run(Fetch{.source = resolved,
                .callbacks = {std::move(progress), std::move(fail), std::move(finished)},
                .timeout = timeout,
                .limits = LimitsOf(kind),
                .logErrors = false}));
}

// The address is taken by value because the task goes on after the caller has returned.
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

// A transfer that runs to its end calls either fail or finished, never both. The fetch is held by
// value in the task's frame, which keeps the callbacks alive for the references used here and in
// AwaitTransfer.
Task AssetDownloader::Run(Fetch fetch) {
  const Callbacks& callbacks = fetch.callbacks;
  WebRequest request(fetch.source);
  request.SetLimits(fetch.limits);
  request.Send();
  bool stalled = false;
  co_await AwaitTransfer(request, callbacks.progress, fetch.timeout, stalled);
  if (stalled) {
    if (callbacks.fail) callbacks.fail("Request timed out");
    co_return;  // the request is abandoned with its frame
  }
  co_await NextFrame();
  // Logged whatever logErrors says. The request also counts as failed below if it did not succeed,
  // so the caller is told in the usual way.
  if (request.tooLarge()) {
    Log::Error("Download too large: " + fetch.source + " is over " +
               std::to_string(fetch.limits.maxBytes) + " bytes");
  } else if (!request.succeeded() && fetch.logErrors) {
    Log::Error("Download error: " + request.error());
  }
  if (!request.succeeded()) {
    if (callbacks.fail) callbacks.fail(request.error());
    co_return;
  }
  // The copy is indexed before finished runs, so a callback that finds the data unreadable can
  // call SetAside on it. Failing to keep the copy does not stop the data from being delivered.
  if (fetch.keep && callbacks.finished) KeepCopy(*fetch.keep, request);
  if (callbacks.finished) callbacks.finished(request);
}

// The timeout limits the time without any advance, not the whole transfer. With a timeout of 10,
// data arriving at second 9 moves the earliest give-up to second 19. The progress callback is
// called at every poll, even when the fraction has not changed.
Task AssetDownloader::AwaitTransfer(WebRequest& request, const ProgressCallback& progress,
                                    double timeout, bool& stalled) {
  // Wall time: a run on simulated frames must not give up on a server that is merely real.
  const Clock& clock = engine().clock();
  double lastAdvance = clock.WallNow();
  float lastProgress = 0;
  size_t lastBytes = 0;
  while (!request.isDone()) {
    float fraction = request.progress();
    if (progress) progress(fraction);
    // Bytes count as progress too: a response of unknown length reports 0 until it is done.
    if (fraction > lastProgress || request.downloadedBytes() > lastBytes) {
      lastProgress = fraction;
      lastBytes = request.downloadedBytes();
      lastAdvance = clock.WallNow();
    } else if (clock.WallNow() - lastAdvance >= timeout) {
      stalled = true;
      co_return;
    }
    co_await RealSeconds(POLL_SECONDS);
  }
}

// A copy is used only when its version equals the one asked for, so a kept version 3 is not used
// for a request for version 2. The file must also still exist.
std::string AssetDownloader::ChooseSource(const std::string& url, int32_t version,
                                          bool& fromCache) {
  auto& assets = Index().assets;
  auto it = assets.find(url);
  if (it == assets.end()) return url;
  const DownloadedAssetItem& item = it->second;
  const std::string copy = OwnCopyPath(item.localPath);
  std::error_code ec;
  if (!copy.empty() && item.version == version && fs::is_regular_file(copy, ec)) {
    fromCache = true;
    return WebRequest::FileUrl(copy);
  }
  // A copy of another version stays until the new one replaces it, so a kill in between
  // leaves a whole file behind.
  assets.erase(it);
  return url;
}

void AssetDownloader::KeepCopy(const CopyTarget& target, const WebRequest& response) {
  const std::string name = CopyName(target.url, target.hideRealFileName);
  const std::string path = CopyFolder() + name;
  // The recorded path is relative to the writable folder, so it still holds if that folder moves;
  // OwnCopyPath turns it back into a full path.
  const DownloadedAssetItem item{target.url, std::string(COPY_FOLDER) + "/" + name, target.version,
                                 engine().clock().UtcMillis()};
  std::string error;
  // The copy is written before its entry, and the entry is skipped if the copy fails. An entry
  // written here therefore describes a copy that was stored whole.
  if (!Storage::WriteFileAtomic(path, response.data(), &error) ||
      !Storage::WriteFileAtomic(path + ENTRY_SUFFIX, ToJsonText(item), &error)) {
    Log::Warning("Could not keep a copy of " + target.url + ": " + error);
    return;
  }
  auto& assets = Index().assets;
  // Plain names of two addresses can meet; the copy now belongs to this address only.
  std::erase_if(assets, [&](const auto& entry) {
    // Two addresses that both end in "a.json" share one file when real names are used. The later
    // download has overwritten the bytes, so the earlier address would otherwise be served the
    // wrong content.
    return OwnCopyPath(entry.second.localPath) == path && entry.first != target.url;
  });
  assets[target.url] = item;
  SaveIndex();
}

// For a copy whose content turned out to be unreadable. Dropping it from the index makes the next
// request download it again.
void AssetDownloader::SetAside(const std::string& path) {
  auto& assets = Index().assets;
  auto it = assets.find(Resolve(path));
  if (it == assets.end()) return;
  const std::string copy = OwnCopyPath(it->second.localPath);
  if (!copy.empty()) {
    std::error_code ec;
    fs::rename(copy, copy + ASIDE_SUFFIX, ec);
    // Without this, RebuildIndex could still find an entry for the copy. File errors are ignored,
    // and the index line goes in any case.
    fs::remove(copy + ENTRY_SUFFIX, ec);
  }
  Log::Warning("The kept copy of " + it->first + " does not read; it was set aside");
  assets.erase(it);
  SaveIndex();
}

// Takes what follows the last slash, or a hashed name when the real one is to be hidden. Percent
// signs are dropped, so "a%20b.mp3" becomes "a20b.mp3".
std::string AssetDownloader::CopyName(const std::string& url, bool hideRealFileName) const {
  size_t slash = url.rfind('/');
  std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
  if (hideRealFileName) name = HiddenName(url, name);
  std::erase(name, '%');
  // A plain name must not pass for another copy's entry or a copy set aside.
  if (!Storage::IsSafeName(name) || name.ends_with(ENTRY_SUFFIX) || name.ends_with(ASIDE_SUFFIX))
    name = HiddenName(url, name);
  return name;
}

// Ends with a separator, so callers can append a file name directly.
std::string AssetDownloader::CopyFolder() const {
  return engine().Service<Storage>().WritablePath(COPY_FOLDER) + fs::path::preferred_separator;
}

// Maps a recorded path to a file in the present copy folder, or to "" when it does not qualify. An
// absolute path passes if its parent folder has the copy folder's name, a relative one only if
// that folder is its whole parent. Just the file name is carried over, so an absolute path
// recorded under another root still leads to the present folder.
std::string AssetDownloader::OwnCopyPath(const std::string& localPath) const {
  const fs::path path(localPath);
  const bool inCopyFolder = path.has_parent_path() && path.parent_path().filename() == COPY_FOLDER;
  const bool named = path.is_absolute() || path.parent_path() == COPY_FOLDER;
  const std::string name = path.filename().string();
  if (!inCopyFolder || !named || !Storage::IsSafeName(name) || name.ends_with(ENTRY_SUFFIX) ||
      name.ends_with(ASIDE_SUFFIX)) {
    return "";
  }
  return CopyFolder() + name;
}

DownloadedAssetDatabase& AssetDownloader::Index() {
  if (!database_) LoadIndex();
  return *database_;
}

// An index that is absent is simply rebuilt; one that was read but does not parse is first
// renamed, so that the save below does not overwrite it.
void AssetDownloader::LoadIndex() {
  const std::string path = engine().Service<Storage>().WritablePath(INDEX_FILE_NAME);
  auto bytes = Storage::ReadFile(path, kMaxIndexBytes);
  std::optional<DownloadedAssetDatabase> read;
  if (bytes)
    read = FromJsonText<DownloadedAssetDatabase>(std::string(bytes->begin(), bytes->end()));
  if (bytes && !read) {
    std::error_code ec;
    fs::rename(path, path + ASIDE_SUFFIX, ec);
    Log::Warning("The download index does not read; it was set aside and is rebuilt from " +
                 CopyFolder());
  }
  database_ = read ? std::move(*read) : RebuildIndex();
  // Has to come after the rebuild: every file the index does not name is deleted, so running it on
  // an empty index would remove all the copies.
  RemoveUnnamedCopies(*database_);
  // An index that was read well is not rewritten, and an empty rebuilt one is not saved.
  if (!read && !database_->assets.empty()) SaveIndex();
}

DownloadedAssetDatabase AssetDownloader::RebuildIndex() const {
  DownloadedAssetDatabase index;
  std::error_code ec;
  // With the error code overload, a copy folder that does not exist gives no files instead of an
  // exception.
  for (const auto& file : fs::directory_iterator(CopyFolder(), ec)) {
    const std::string entryPath = file.path().string();
    if (!entryPath.ends_with(ENTRY_SUFFIX)) continue;
    auto bytes = Storage::ReadFile(entryPath, kMaxConfigFileBytes);
    auto item = bytes ? FromJsonText<DownloadedAssetItem>(std::string(bytes->begin(), bytes->end()))
                      : std::nullopt;
    // An entry counts only for the copy it sits beside.
    const std::string copy = entryPath.substr(0, entryPath.size() - std::strlen(ENTRY_SUFFIX));
    if (!item || OwnCopyPath(item->localPath) != copy || !fs::is_regular_file(copy, ec)) continue;
    auto [it, added] = index.assets.emplace(item->url, *item);
    // One address can have two copies, one under its plain name and one under a hidden name. The
    // newer is kept, and RemoveUnnamedCopies then deletes the other.
    if (!added && item->dateCreated > it->second.dateCreated) it->second = *item;
  }
  return index;
}

// Deletes the regular files in the copy folder that are neither an indexed copy nor its entry;
// subfolders are left alone. Copies that were set aside are unnamed too, so they last until the
// next time the index is loaded.
void AssetDownloader::RemoveUnnamedCopies(const DownloadedAssetDatabase& index) const {
  std::set<std::string> named;
  for (const auto& [url, item] : index.assets) {
    const std::string copy = OwnCopyPath(item.localPath);
    named.insert(copy);
    named.insert(copy + ENTRY_SUFFIX);
  }
  std::error_code ec;
  // Collected first and removed afterwards, because deleting files during a directory walk leaves
  // it unspecified whether the iterator still sees them.
  std::vector<fs::path> unnamed;
  for (const auto& file : fs::directory_iterator(CopyFolder(), ec)) {
    if (file.is_regular_file(ec) && !named.contains(file.path().string()))
      unnamed.push_back(file.path());
  }
  for (const fs::path& file : unnamed) fs::remove(file, ec);
}

// Writes the whole index each time and needs it loaded already. If writing fails, the index in
// memory stays in use and the next save tries again.
void AssetDownloader::SaveIndex() {
  std::string error;
  if (!Storage::WriteFileAtomic(engine().Service<Storage>().WritablePath(INDEX_FILE_NAME),
                                ToJsonText(*database_), &error)) {
    Log::Warning("Could not save the download index: " + error);
  }
}

}  // namespace keystride
