#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/single_instance.h"
#include "platform/net/web_request.h"
#include "platform/time/behaviour.h"
#include "platform/time/task.h"
#include "song/downloaded_asset_database.h"

namespace keystride {

// What a download holds, which bounds its size and time.
enum class DownloadKind {
  Record,  // the catalogue, the configuration, the versions and other small records
  Song,
};

// Fetches files and keeps a copy of each in the writable folder, so that a file whose version
// has not changed is read from disk next time. Its index lives in the writable folder and is
// loaded on first use. Every call runs as its own task on this component; several may run at
// once, and any callback may be empty.
class AssetDownloader : public SingleInstance<AssetDownloader, Behaviour> {
 public:
  static constexpr const char* kObjectName = "AssetDownloader";
  static constexpr const char* INDEX_FILE_NAME = "0334016780026916313592";
  // The folder of the writable folder that holds the copies: the index never names, reads or
  // removes a file outside it, so a damaged index cannot touch the player's own files.
  static constexpr const char* COPY_FOLDER = "downloads";
  // Beside each copy, its index entry, from which a damaged index is rebuilt.
  static constexpr const char* ENTRY_SUFFIX = ".entry";
  static constexpr const char* ASIDE_SUFFIX = ".unreadable";
  static constexpr double POLL_SECONDS = 0.1;
  static constexpr double DEFAULT_TIMEOUT = 15;
  static constexpr uint64_t RECORD_MAX_BYTES = 4 << 20;
  static constexpr uint64_t SONG_MAX_BYTES = 16 << 20;
  // Slower than this for this long, a transfer is given up: a trickle is no download.
  static constexpr uint32_t LOW_SPEED_BYTES = 512;
  static constexpr double LOW_SPEED_SECONDS = 10;
  // The whole transfer of a record ends within the stall time-out, so a start waiting on one
  // falls back to the local copy in time; a song may take longer on a slow line.
  static constexpr double RECORD_DEADLINE = DEFAULT_TIMEOUT;
  static constexpr double SONG_DEADLINE = 120;

  using ProgressCallback = std::function<void(float fraction)>;
  using FailCallback = std::function<void(const std::string& error)>;
  using FinishedCallback = std::function<void(const WebRequest& response)>;

  // Reads the copy kept for `url` at `version`, or downloads it (deleting a copy of another
  // version first) and, when `finished` is given, keeps the new copy. A hidden file name is
  // made of hashes of the address. `timeout` is the real time without progress after which
  // the call fails with "Request timed out"; `kind` bounds the size and the whole time.
  TaskHandle DownloadAndCacheAsset(DownloadKind kind, const std::string& url, int32_t version,
                                   ProgressCallback progress, FailCallback fail,
                                   FinishedCallback finished, bool hideRealFileName = true,
                                   double timeout = DEFAULT_TIMEOUT);
  // The same fetch, with no cache at all.
  TaskHandle DownloadAsset(DownloadKind kind, const std::string& url, ProgressCallback progress,
                           FailCallback fail, FinishedCallback finished,
                           double timeout = DEFAULT_TIMEOUT);

  // Where an address that is a path (it begins with "/") is fetched from: the catalogue names
  // its songs that way, so that one table serves from any host.
  void SetContentURL(std::string url) { contentURL_ = std::move(url); }
  const std::string& contentURL() const { return contentURL_; }
  // The kept copy of `url` did not read back: it is renamed aside (".unreadable", removed at
  // the next start) and forgotten, so the next download of it fetches a fresh one.
  void SetAside(const std::string& url);
  // The address of a path on the content server, or the address itself; "" for one that is
  // neither http(s) nor under the configured content address.
  std::string Resolve(const std::string& url) const;
  static WebLimits LimitsOf(DownloadKind kind);

 protected:
  // The index is read as the component starts, so leftovers are cleared at start.
  void Awake() override { Index(); }

 private:
  struct Callbacks {
    ProgressCallback progress;
    FailCallback fail;
    FinishedCallback finished;
  };
  struct CopyTarget {
    std::string url;
    int32_t version = 0;
    bool hideRealFileName = true;
  };
  struct Fetch {
    std::string source;
    Callbacks callbacks;
    double timeout = DEFAULT_TIMEOUT;
    WebLimits limits = {};
    bool logErrors = true;
    std::optional<CopyTarget> keep = std::nullopt;  // where a fresh download is cached
  };

  Task Run(Fetch fetch);
  Task Refuse(std::string url, FailCallback fail);
  // Reports progress every POLL_SECONDS until the request is done; sets `stalled` and returns
  // early when nothing arrived for `timeout`.
  Task AwaitTransfer(WebRequest& request, const ProgressCallback& progress, double timeout,
                     bool& stalled);
  // The address to fetch for `url` at `version`: its copy's file:// address when one is kept,
  // else `url` after dropping an entry that cannot be used.
  std::string ChooseSource(const std::string& url, int32_t version, bool& fromCache);
  void KeepCopy(const CopyTarget& target, const WebRequest& response);
  std::string CopyName(const std::string& url, bool hideRealFileName) const;
  // The full path of the copy an index entry names, or "" when it names none of ours: entries
  // store "downloads/<name>" relative to the writable folder; an older absolute path still
  // names the copy of that name in this folder, wherever the folder was when it was written.
  // Anything else in a stored index is never read or deleted.
  std::string OwnCopyPath(const std::string& localPath) const;
  std::string CopyFolder() const;
  DownloadedAssetDatabase& Index();
  // Reads the index; a damaged one is set aside and, like a missing one, rebuilt from the
  // entries kept beside the copies. Copies that no entry names are then removed.
  void LoadIndex();
  DownloadedAssetDatabase RebuildIndex() const;
  void RemoveUnnamedCopies(const DownloadedAssetDatabase& index) const;
  void SaveIndex();

  std::optional<DownloadedAssetDatabase> database_;
  std::string contentURL_;
};

}  // namespace keystride
