#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/io/json_record.h"
#include "platform/io/storage.h"

namespace keystride {

// Whole-file persistence and plain records as JSON text. A relative path is resolved against
// the writable folder, an absolute one is used as given. Every write replaces its file
// atomically, so a crash mid-write leaves the previous file.
class FileUtilities {
 public:
  // The writable folder, the platform's separator, then `relativeFilePath`.
  static std::string GetWritablePath(std::string_view relativeFilePath);

  static std::optional<Bytes> LoadFile(std::string_view filePath, bool isAbsolutePath = false);
  // The resolved path; nothing for an empty path or a failed write (logged as a warning).
  // `error`, when given, says why nothing was written.
  static std::optional<std::string> SaveFile(std::span<const uint8_t> bytes,
                                             std::string_view filePath, bool isAbsolutePath = false,
                                             std::string* error = nullptr);
  static bool IsFileExist(std::string_view filePath, bool isAbsolutePath = false);
  static void DeleteFile(std::string_view filePath, bool isAbsolutePath = false);

  // An empty password keeps the file plain UTF-8; any other seals it with EncryptionHelper.
  static std::optional<std::string> SaveFileWithPassword(std::string_view content,
                                                         std::string_view filePath,
                                                         std::string_view password,
                                                         bool isAbsolutePath = false,
                                                         std::string* error = nullptr);
  // Nothing when the file is missing, or when a password is given and the file does not open
  // with it.
  static std::optional<std::string> LoadFileWithPassword(std::string_view filePath,
                                                         std::string_view password,
                                                         bool isAbsolutePath = false);

  // Nothing is written for an absent record. Returns the path written, as SaveFile does.
  template <class T>
  static std::optional<std::string> SerializeObjectToFile(const T* data, std::string_view fileName,
                                                          std::string_view password,
                                                          bool isAbsoluteFilePath = false) {
    if (!data) return std::nullopt;
    return SaveFileWithPassword(ToJsonText(*data), fileName, password, isAbsoluteFilePath);
  }

  template <class T>
  static std::optional<T> DeserializeObjectFromFile(std::string_view fileName,
                                                    std::string_view password,
                                                    bool isAbsolutePath = false) {
    auto text = LoadFileWithPassword(fileName, password, isAbsolutePath);
    if (!text) {
      ReportUnread(fileName, isAbsolutePath);
      return std::nullopt;
    }
    return DeserializeObjectFromText<T>(*text);
  }

  template <class T>
  static std::optional<T> DeserializeObjectFromText(std::string_view text) {
    if (text.empty()) {
      WarnEmptyText();
      return std::nullopt;
    }
    return FromJsonText<T>(text);
  }

 private:
  static std::string Resolve(std::string_view filePath, bool isAbsolutePath);
  static void ReportUnread(std::string_view filePath, bool isAbsolutePath);
  static void WarnEmptyText();
};

}  // namespace keystride
