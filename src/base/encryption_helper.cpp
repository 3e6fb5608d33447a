/*
 * Seals and opens texts with OpenSSL's AES-256-GCM under a key derived from a password. Both
 * directions set up the cipher in StartCipher from the same prefix, which Encrypt has just written
 * and Decrypt reads from its input. Decrypt hands out the text only after the tag check has
 * passed. Failures are logged as warnings and answered with an empty optional.
 */
#include "base/encryption_helper.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

#include "platform/core/log.h"

namespace keystride {
namespace {

constexpr std::array<uint8_t, 4> kHeader = {'K', 'S', 'E', 1};
constexpr size_t kSaltSize = 16;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// 4 + 16 + 12 = 32 bytes. With the tag, a sealed text is 48 bytes longer than the plain one: 100
// bytes become 148.
constexpr size_t kPrefixSize = kHeader.size() + kSaltSize + kNonceSize;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The key is wiped when it goes out of scope.
struct Key {
  std::array<uint8_t, 32> bytes{};
  // OPENSSL_cleanse is used because a compiler may drop a plain memset on an object about to die.
  ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// The key depends on the salt and the iteration count as well as the password, so changing the
// count makes data sealed earlier impossible to open.
bool DeriveKey(std::string_view password, std::span<const uint8_t> salt, Key& key) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                           static_cast<int>(salt.size()), EncryptionHelper::PBKDF2_ITERATIONS,
                           EVP_sha256(), static_cast<int>(key.bytes.size()), key.bytes.data()) == 1;
}

// Starts AES-256-GCM for the prefix (header, salt, nonce), feeding the prefix as authenticated
// data.
CipherContext StartCipher(bool encrypt, std::span<const uint8_t> prefix,
                          std::string_view password) {
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  Key key;
  auto salt = prefix.subspan(kHeader.size(), kSaltSize);
  auto nonce = prefix.subspan(kHeader.size() + kSaltSize, kNonceSize);
  int length = 0;
  // The update with a null output takes the prefix as authenticated data, and must come before any
  // text is processed. A failure in any step leaves a null context, which callers test for.
  if (!context || !DeriveKey(password, salt, key) ||
      EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce.data(),
                        encrypt ? 1 : 0) != 1 ||
      EVP_CipherUpdate(context.get(), nullptr, &length, prefix.data(),
                       static_cast<int>(prefix.size())) != 1) {
    context.reset();
  }
  return context;
}

template <class Result>
std::optional<Result> Fail(std::string_view what) {
  Log::Warning(std::string(what));
  return std::nullopt;
}

}  // namespace

std::optional<Bytes> EncryptionHelper::Encrypt(std::string_view dataToEncrypt,
                                               std::string_view password) {
  // OpenSSL takes lengths as int, so this bound keeps the cast below in range, with room for the
  // tag.
  if (dataToEncrypt.size() > INT_MAX - kTagSize) return Fail<Bytes>("Encrypt: text too long");
  Bytes sealed(kPrefixSize + dataToEncrypt.size() + kTagSize);
  std::copy(kHeader.begin(), kHeader.end(), sealed.begin());
  // Salt and nonce lie side by side, so one call fills both. GCM must not reuse a nonce under the
  // same key.
  if (RAND_bytes(sealed.data() + kHeader.size(), kSaltSize + kNonceSize) != 1) {
    return Fail<Bytes>("Encrypt: no random bytes for the salt and nonce");
  }
  CipherContext context = StartCipher(true, std::span(sealed).first(kPrefixSize), password);
  uint8_t* out = sealed.data() + kPrefixSize;
  int length = 0;
  int finalLength = 0;
  // GCM's cipher text is as long as its input, so `out` needs no padding room. The tag exists only
  // after the final call.
  if (!context ||
      EVP_CipherUpdate(context.get(), out, &length,
                       reinterpret_cast<const uint8_t*>(dataToEncrypt.data()),
                       static_cast<int>(dataToEncrypt.size())) != 1 ||
      EVP_CipherFinal_ex(context.get(), out + length, &finalLength) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                          sealed.data() + sealed.size() - kTagSize) != 1) {
    return Fail<Bytes>("Encrypt: the cipher failed");
  }
  return sealed;
}

std::optional<std::string> EncryptionHelper::Decrypt(std::span<const uint8_t> dataToDecrypt,
                                                     std::string_view password) {
  // The shortest valid input is 48 bytes, a sealed empty text. The size is tested first because
  // the header comparison and the subtraction for `body` rely on it.
  if (dataToDecrypt.size() < kPrefixSize + kTagSize || dataToDecrypt.size() > INT_MAX ||
      !std::equal(kHeader.begin(), kHeader.end(), dataToDecrypt.begin())) {
    return Fail<std::string>("Decrypt: not a sealed file of a known version");
  }
  auto body = dataToDecrypt.subspan(kPrefixSize, dataToDecrypt.size() - kPrefixSize - kTagSize);
  std::array<uint8_t, kTagSize> tag;
  std::copy(dataToDecrypt.end() - kTagSize, dataToDecrypt.end(), tag.begin());
  CipherContext context = StartCipher(false, dataToDecrypt.first(kPrefixSize), password);
  std::string text(body.size(), '\0');
  auto* out = reinterpret_cast<uint8_t*>(text.data());
  int length = 0;
  int finalLength = 0;
  // The expected tag must be set before the final call, which does the comparison.
  if (!context ||
      EVP_CipherUpdate(context.get(), out, &length, body.data(), static_cast<int>(body.size())) !=
          1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
      EVP_CipherFinal_ex(context.get(), out + length, &finalLength) != 1) {
    // GCM puts out text before the tag is checked, so the buffer may hold unauthenticated plain
    // text and is wiped.
    OPENSSL_cleanse(text.data(), text.size());
    return Fail<std::string>("Decrypt: wrong password or damaged data");
  }
  return text;
}

}  // namespace keystride
