#pragma once

#include <string>
#include <string_view>

namespace keystride {

// Checksums of downloaded contents.
class Digest {
 public:
  // The SHA-256 of `data` in lower-case hex (64 characters), as `sha256sum` prints it.
  static std::string Sha256Hex(std::string_view data);
};

}  // namespace keystride
