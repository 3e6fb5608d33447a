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

  // A packaged resource by name, with or without its extension ("songs/abc" finds
  // "songs/abc.json"). Nothing when there is none or the name would leave the folder.
  std::optional<Bytes> ReadResource(std::string_view name) const;
  std::optional<std::string> ReadResourceText(std::string_view name) const;
  std::optional<std::filesystem::path> FindResource(std::string_view name) const;

  static std::optional<Bytes> ReadFile(const std::filesystem::path& path);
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
