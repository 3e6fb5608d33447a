/*
 * Locates, reads and writes files under two roots, a writable folder and a resources folder. A
 * resource name passes IsSafeName and FindResource before ReadFile, which accepts only regular
 * files up to a size limit. WriteFileAtomic fills a temporary copy beside the target, flushes it,
 * renames it over the target and flushes the folder, in that order. Copies left by an interrupted
 * write are recognised by their name and removed when the next Storage is constructed.
 */
#include "platform/io/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/core/log.h"

namespace keystride {
namespace fs = std::filesystem;

namespace {

// What WriteFileAtomic appends to a file's name for its temporary copy, before random digits.
constexpr std::string_view kTemporaryMark = ".tmp-";

// The last mark must be followed by digits alone, and at least one: "settings.json.tmp-48213"
// matches, "a.tmp-" and "a.tmp-12b" do not. It must keep fitting the names WriteFileAtomic makes,
// or leftovers would stay.
bool IsTemporaryName(const std::string& name) {
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark + kTemporaryMark.size() == name.size()) return false;
  return name.find_first_not_of("0123456789", mark + kTemporaryMark.size()) == std::string::npos;
}

// Reads `size` bytes from `fd`; a file that shrank meanwhile gives what it still has.
std::optional<Bytes> ReadAll(int fd, size_t size) {
  Bytes bytes(size);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, bytes.data() + got, size - got);
    // A signal interrupted the call before any byte came; this is not a failure, so it is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // Trims the zero bytes left at the end when the file shrank.
  bytes.resize(got);
  return bytes;
}

// A rename is an entry of its folder: until the folder is flushed a power cut can undo it.
// File systems that cannot flush a folder say so with EINVAL; they have nothing to flush.
bool SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  // close may overwrite errno, and the caller builds its message from it.
  const int syncError = errno;
  ::close(fd);
  errno = syncError;
  return synced;
}

}  // namespace

Storage::Storage(fs::path writableDir, fs::path resourcesDir, const std::string& applicationName)
    : writableDir_(writableDir.empty() ? fs::temp_directory_path() / applicationName
                                       : std::move(writableDir)),
      resourcesDir_(resourcesDir.empty() ? fs::current_path() / "resources"
                                         : std::move(resourcesDir)) {
  // The error code only keeps the call from throwing. A folder that could not be made shows up
  // when a write into it fails.
  std::error_code ec;
  fs::create_directories(writableDir_, ec);
  RemoveStaleTemporaries();
}

void Storage::RemoveStaleTemporaries() const {
  std::error_code ec;
  // With error codes, a missing or unreadable folder ends the walk instead of throwing. The
  // increment resets `ec`, so one file that cannot be removed does not stop the rest.
  for (fs::recursive_directory_iterator it(writableDir_, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->is_regular_file(ec) && IsTemporaryName(it->path().filename().string())) {
      fs::remove(it->path(), ec);
    }
  }
}

std::unique_ptr<Storage> Storage::CreateDefault(Engine& engine) {
  return std::make_unique<Storage>(engine.writableDir(), engine.resourcesDir(),
                                   engine.applicationName());
}

// Joined as plain text: unlike the path operator `/`, a leading slash in `relative` does not
// replace the folder.
std::string Storage::WritablePath(std::string_view relative) const {
  std::string path = writableDir_.string();
  path += fs::path::preferred_separator;
  path += relative;
  return path;
}

// Checks a relative name part by part, taking both slash kinds as separators on every platform.
// "fonts/title" passes when subfolders are allowed; "a/../b" and "a//b" are refused for the parts
// ".." and "".
bool Storage::IsSafeName(std::string_view name, bool allowSubfolders) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  size_t start = 0;
  // `<=` lets a trailing slash be seen: for "a/" the second round starts at 2, the size, and finds
  // an empty part.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end != name.size() && !allowSubfolders) return false;
    start = end + 1;
  }
  // Read as unsigned, so the bytes of UTF-8 letters are above 0x7f and pass.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == ':') return false;
  }
  return true;
}

// Tries the exact name first, then a file in the same folder whose name without its last extension
// matches, so "fonts/title" finds "fonts/title.ttf". When several files share the stem, the
// folder's listing order decides.
std::optional<fs::path> Storage::FindResource(std::string_view name) const {
  if (!IsSafeName(name, true)) return std::nullopt;
  fs::path exact = resourcesDir_ / fs::path(std::string(name));
  std::error_code ec;
  if (fs::is_regular_file(exact, ec)) return exact;
  fs::path folder = exact.parent_path();
  std::string stem = exact.filename().string();
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec) && entry.path().stem().string() == stem) return entry.path();
  }
  return std::nullopt;
}

std::optional<Bytes> Storage::ReadResource(std::string_view name, uint64_t maxBytes) const {
  auto path = FindResource(name);
  if (!path) return std::nullopt;
  return ReadFile(*path, maxBytes);
}

std::optional<std::string> Storage::ReadResourceText(std::string_view name,
                                                     uint64_t maxBytes) const {
  auto bytes = ReadResource(name, maxBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<Bytes> Storage::ReadFile(const fs::path& path, uint64_t maxBytes,
                                       std::string* error) {
  // Non-blocking, so that a pipe with no writer cannot hold the open; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<Bytes> bytes;
  // Asks the open descriptor rather than the path, so the file checked is the file read, even if
  // the path is replaced meanwhile.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    const auto size = static_cast<uint64_t>(info.st_size);
    // Refused before ReadAll allocates a buffer of that size.
    if (size > maxBytes) {
      const std::string reason = path.string() + " is too large to read (" + std::to_string(size) +
                                 " bytes; at most " + std::to_string(maxBytes) + ")";
      // A caller that passes `error` gets the reason instead of a log line. Only this refusal
      // gives one; a file that cannot be opened, is not regular or fails while read returns
      // nothing without a reason.
      if (error) {
        *error = reason;
      } else {
        Log::Warning(reason);
      }
    } else {
      bytes = ReadAll(fd, static_cast<size_t>(size));
    }
  }
  ::close(fd);
  return bytes;
}

// Resolves where output for `path` should land. A path with nothing there is returned as given,
// and a link is followed to its file, so that a later rename onto the result replaces that file
// and not the link.
std::optional<fs::path> Storage::OutputTarget(const fs::path& path, std::string& error) {
  std::error_code ec;
  // symlink_status looks at the link itself; following it here would make a link to nothing look
  // like a free path.
  const fs::file_status link = fs::symlink_status(path, ec);
  if (link.type() == fs::file_type::not_found) return path;
  fs::path target = path;
  if (fs::is_symlink(link)) {
    target = fs::canonical(path, ec);  // fails for a link to nothing
    if (ec) {
      error = path.string() + " is a link to nothing";
      return std::nullopt;
    }
  }
  const fs::file_status status = fs::status(target, ec);
  if (fs::is_regular_file(status)) return target;
  error = path.string() + (fs::is_directory(status) ? " is a folder"
                                                    : " is not a regular file, so it is not "
                                                      "replaced");
  return std::nullopt;
}

bool Storage::WriteFileAtomic(const fs::path& path, std::span<const uint8_t> bytes,
                              std::string* error, bool ownerOnly) {
  // Reads errno, so it must run before any close or unlink that could change it. It returns false
  // for the caller to pass on.
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  std::error_code ec;
  fs::path folder = path.parent_path();
  // A bare file name has no parent, and the current folder needs no creating.
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    if (error) *error = "cannot create " + folder.string() + ": " + ec.message();
    return false;
  }
  // One generator per thread, so concurrent writers share no state and draw their own names.
  static thread_local std::mt19937_64 names{std::random_device{}()};
  // The copy sits in the target's own folder because rename cannot move a file between file
  // systems.
  fs::path temp = path;
  temp += std::string(kTemporaryMark) + std::to_string(names() % 1000000007ULL);
  // The rename keeps the copy's mode, so the file is never readable by others on the way.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0644);
  if (fd < 0) return fail("cannot create " + temp.string());
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      bool ok = fail("cannot write " + temp.string());
      ::close(fd);
      ::unlink(temp.c_str());
      return ok;
    }
    // write may take only part of the bytes; the loop goes on from there.
    written += static_cast<size_t>(n);
  }
  // Flushed before the rename; otherwise a power cut could leave the target's name on content that
  // never reached the disk.
  const bool synced = ::fsync(fd) == 0;
  const int syncError = errno;
  const bool closed = ::close(fd) == 0;  // always, so a failed flush leaks no descriptor
  if (!synced || !closed) {
    // When the flush failed, its reason is put back over whatever close left. When only close
    // failed, errno is already the right one.
    if (!synced) errno = syncError;
    bool ok = fail("cannot flush " + temp.string());
    ::unlink(temp.c_str());
    return ok;
  }
  // Replaces an existing target in one step, so a reader opening the path finds the old content or
  // the new, not a mixture.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    bool ok = fail("cannot replace " + path.string());
    ::unlink(temp.c_str());
    return ok;
  }
  // The new content is already in place here. False then means that the replacement may not
  // survive a power cut, not that the old file is still there.
  if (!SyncFolder(folder.empty() ? fs::path(".") : folder)) {
    return fail("cannot flush the folder of " + path.string());
  }
  return true;
}

bool Storage::WriteFileAtomic(const fs::path& path, std::string_view text, std::string* error,
                              bool ownerOnly) {
  return WriteFileAtomic(path,
                         std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                         error, ownerOnly);
}

}  // namespace keystride
