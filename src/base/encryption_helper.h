#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/io/storage.h"

namespace keystride {

// Seals a text under a password: AES-256-GCM with a key stretched from the password by
// PBKDF2-HMAC-SHA256 and a fresh random nonce for every message. A password's key is stretched
// once per salt and kept in memory for the process; sealing reuses the salt of the password's
// latest key (random the first time, or that of a file opened with it). Sealed form:
//   "KSE" version(1) | salt(16) | nonce(12) | cipher text | tag(16)
// The header, salt and nonce are authenticated with the cipher text, so a wrong password or any
// altered byte fails the tag check instead of producing garbage.
class EncryptionHelper {
 public:
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // A fuzzing build stretches the key once, so that its inputs are spent on the sealed form
  // rather than on the derivation; nothing it seals opens in a real build.
  static constexpr int PBKDF2_ITERATIONS = 1;
#else
  static constexpr int PBKDF2_ITERATIONS = 200000;
#endif

  // Nothing (and a warning) only if the system's cipher or random source fails.
  static std::optional<Bytes> Encrypt(std::string_view dataToEncrypt, std::string_view password);
  // Nothing (and a warning) for a wrong password, altered data or data that was never sealed.
  static std::optional<std::string> Decrypt(std::span<const uint8_t> dataToDecrypt,
                                            std::string_view password);
  // How many keys this process has stretched so far.
  static uint64_t KeysDerived();
};

}  // namespace keystride
