/*
 * Loads, saves and deletes whole files, sealed under a password when one is given. Resolve turns a
 * relative path into one in the writable folder of the current engine's Storage, and leaves an
 * absolute path as it is. The password variants wrap the plain ones: saving encrypts before
 * SaveFile, and loading decrypts after LoadFile. A load or save that fails returns nullopt, and so
 * does one given an empty path.
 */
#include "base/file_utilities.h"

#include <filesystem>
#include <system_error>

#include "base/encryption_helper.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/storage.h"

namespace keystride {
namespace {

// The largest save read (the profile, the saved catalogue): they are kilobytes in practice.
constexpr uint64_t kMaxSaveBytes = 16 << 20;

}  // namespace

std::string FileUtilities::GetWritablePath(std::string_view relativeFilePath) {
  return Engine::Current().Service<Storage>().WritablePath(relativeFilePath);
}

std::string FileUtilities::Resolve(std::string_view filePath, bool isAbsolutePath) {
  return isAbsolutePath ? std::string(filePath) : GetWritablePath(filePath);
}

std::optional<Bytes> FileUtilities::LoadFile(std::string_view filePath, bool isAbsolutePath) {
  if (filePath.empty()) return std::nullopt;
  std::string path = Resolve(filePath, isAbsolutePath);
  Log::Info("LoadFile " + path);
  // The path is already resolved, hence `true`: a second pass would treat it as relative again. A
  // missing file returns here without a warning, which is kept for a file that exists but can't be
  // read.
  if (!IsFileExist(path, true)) return std::nullopt;
  auto bytes = Storage::ReadFile(path, kMaxSaveBytes);
  if (!bytes) Log::Warning("cannot read " + path);
  return bytes;
}

std::optional<std::string> FileUtilities::SaveFile(std::span<const uint8_t> bytes,
                                                   std::string_view filePath, bool isAbsolutePath,
                                                   std::string* error) {
  if (filePath.empty()) return std::nullopt;
  std::string path = Resolve(filePath, isAbsolutePath);
  std::string reason;
  if (!Storage::WriteFileAtomic(path, bytes, &reason)) {
    // Logged first, since the move below gives the text away.
    Log::Warning(reason);
    if (error) *error = std::move(reason);
    return std::nullopt;
  }
  return path;
}

bool FileUtilities::IsFileExist(std::string_view filePath, bool isAbsolutePath) {
  if (filePath.empty()) return false;
  std::error_code ec;
  // With an error_code a failed lookup doesn't throw but counts as no file, as a directory does.
  return std::filesystem::is_regular_file(Resolve(filePath, isAbsolutePath), ec);
}

void FileUtilities::DeleteFile(std::string_view filePath, bool isAbsolutePath) {
  // Also keeps directories out, since the remove below would delete an empty one.
  if (!IsFileExist(filePath, isAbsolutePath)) return;
  std::error_code ec;
  std::filesystem::remove(Resolve(filePath, isAbsolutePath), ec);
}

std::optional<std::string> FileUtilities::SaveFileWithPassword(std::string_view content,
                                                               std::string_view filePath,
                                                               std::string_view password,
                                                               bool isAbsolutePath,
                                                               std::string* error) {
  // Without a password the bytes are stored as they are, so the file must be loaded with an empty
  // password too: Decrypt rejects data that lacks the sealed header.
  if (password.empty()) {
    return SaveFile(std::span(reinterpret_cast<const uint8_t*>(content.data()), content.size()),
                    filePath, isAbsolutePath, error);
  }
  // SaveFile would refuse the empty path as well, but only after the text had been encrypted,
  // which can include a slow key derivation.
  if (filePath.empty()) return std::nullopt;
  auto sealed = EncryptionHelper::Encrypt(content, password);
  if (!sealed) return std::nullopt;
  return SaveFile(*sealed, filePath, isAbsolutePath, error);
}

std::optional<std::string> FileUtilities::LoadFileWithPassword(std::string_view filePath,
                                                               std::string_view password,
                                                               bool isAbsolutePath) {
  auto bytes = LoadFile(filePath, isAbsolutePath);
  if (!bytes) return std::nullopt;
  if (password.empty()) return std::string(bytes->begin(), bytes->end());
  return EncryptionHelper::Decrypt(*bytes, password);
}

void FileUtilities::ReportUnread(std::string_view filePath, bool isAbsolutePath) {
  if (IsFileExist(filePath, isAbsolutePath)) return;  // it exists: the reader said why
  Log::Info(Resolve(filePath, isAbsolutePath) + " not exist, returning null");
}

void FileUtilities::WarnEmptyText() {
  Log::Warning("A saved record is empty; nothing was read from it");
}

}  // namespace keystride
