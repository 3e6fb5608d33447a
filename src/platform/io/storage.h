#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/engine.h"

namespace keystride {

// The writable folder and the packaged resources.
class Storage : public EngineService {
 public:
  // Empty paths pick the defaults: a folder named `applicationName` in the system's temporary
  // folder, and "resources" in the working folder. The game passes its real folders.
  Storage(std::filesystem::path writableDir, std::filesystem::path resourcesDir,
          const std::string& applicationName = "keystride");
  // The folders of the engine's options.
  static std::unique_ptr<Storage> CreateDefault(Engine& engine);
  bool RunsPerFrame() const override { return false; }

  const std::filesystem::path& writableDir() const { return writableDir_; }
  const std::filesystem::path& resourcesDir() const { return resourcesDir_; }

  // The writable folder, the platform's separator, then `relative`.
  std::string WritablePath(std::string_view relative) const;

  // The largest file read when the caller names no smaller limit for its kind of file.
  static constexpr uint64_t kMaxFileBytes = 64 << 20;

  // A packaged resource by name, with or without its extension ("songs/abc" finds
  // "songs/abc.json"). Nothing when there is none, the name would leave the folder, or the file
  // is larger than `maxBytes`.
  std::optional<Bytes> ReadResource(std::string_view name, uint64_t maxBytes = kMaxFileBytes) const;
  std::optional<std::string> ReadResourceText(std::string_view name,
                                              uint64_t maxBytes = kMaxFileBytes) const;
  std::optional<std::filesystem::path> FindResource(std::string_view name) const;

  // The bytes of a regular file of at most `maxBytes`, the size checked before anything is
  // read. Nothing for a missing file, a folder or device, or a larger file; a larger file is
  // also reported, in `error` when given, else as a warning in the log.
  static std::optional<Bytes> ReadFile(const std::filesystem::path& path,
                                       uint64_t maxBytes = kMaxFileBytes,
                                       std::string* error = nullptr);
  // Where a file the user named for output is written: the path itself when nothing is there,
  // the file a symbolic link leads to (so the link stays), or the regular file that is there.
  // Nothing, with a one-line reason in `error`, for a folder, device, pipe or broken link.
  static std::optional<std::filesystem::path> OutputTarget(const std::filesystem::path& path,
                                                           std::string& error);
  // Writes to a temporary file in the same folder, flushes it to disk and renames it over
  // `path`, so readers see the old file or the new one, never a part. Creates missing folders.
  // `ownerOnly` makes the file readable by its owner alone, for personal data.
  static bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                              std::string* error = nullptr, bool ownerOnly = false);
  static bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text,
                              std::string* error = nullptr, bool ownerOnly = false);

  // A name that stays inside the folder it is joined to: not empty, not absolute, no "..",
  // no NUL or control character, and no separator unless `allowSubfolders`.
  static bool IsSafeName(std::string_view name, bool allowSubfolders = false);

 private:
  // Copies of saves that a kill interrupted; a save that finished renamed its copy away.
  void RemoveStaleTemporaries() const;

  std::filesystem::path writableDir_;
  std::filesystem::path resourcesDir_;
};

}  // namespace keystride
