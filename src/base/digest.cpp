/*
 * Hashes in one OpenSSL call, then writes each byte's high half before its low half, so 0x3F
 * becomes "3f".
 */
#include "base/digest.h"

#include <openssl/evp.h>

#include <array>

namespace keystride {

std::string Digest::Sha256Hex(std::string_view data) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::array<unsigned char, EVP_MAX_MD_SIZE> hash{};
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), hash.data(), &length, EVP_sha256(), nullptr);
  std::string text;
  // SHA-256 sets `length` to 32, less than the array holds.
  for (unsigned int i = 0; i < length; ++i) {
    text += HEX[hash[i] >> 4];
    text += HEX[hash[i] & 0xF];
  }
  return text;
}

}  // namespace keystride
