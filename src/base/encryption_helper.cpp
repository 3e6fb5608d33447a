#include "base/encryption_helper.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/core/log.h"

namespace keystride {
namespace {

constexpr std::array<uint8_t, 4> kHeader = {'K', 'S', 'E', 1};
constexpr size_t kSaltSize = 16;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kPrefixSize = kHeader.size() + kSaltSize + kNonceSize;
constexpr size_t kCachedKeys = 8;  // the game's files, each perhaps with a salt of its own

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

// Stretching a key takes tens of milliseconds, too long for a save on the main thread, so a key
// is stretched once per password and salt and kept in memory for the process. Sealing reuses
// the salt of the password's latest key (every file still carries its salt; only the nonce
// must be fresh per message), so after the first save or load no save stretches a key again.
struct CachedKey {
  std::string password;
  std::array<uint8_t, kSaltSize> salt{};
  Key key;
};

struct KeyCache {
  std::mutex mutex;
  std::deque<CachedKey> keys;  // the latest first
  uint64_t derived = 0;
};

KeyCache& Keys() {
  static KeyCache cache;
  return cache;
}

// With the cache's mutex held.
bool CachedKeyFor(KeyCache& cache, std::string_view password, std::span<const uint8_t> salt,
                  Key& key) {
  auto found = std::find_if(cache.keys.begin(), cache.keys.end(), [&](const CachedKey& cached) {
    return cached.password == password && std::equal(salt.begin(), salt.end(), cached.salt.begin());
  });
  if (found != cache.keys.end()) {
    key = found->key;
    return true;
  }
  CachedKey entry;
  entry.password = password;
  std::copy(salt.begin(), salt.end(), entry.salt.begin());
  if (!DeriveKey(password, salt, entry.key)) return false;
  ++cache.derived;
  key = entry.key;
  cache.keys.push_front(std::move(entry));
  if (cache.keys.size() > kCachedKeys) cache.keys.pop_back();
  return true;
}

// Writes the salt to seal with (the password's latest, else a random one) and gives its key.
bool SealingKey(std::string_view password, std::span<uint8_t, kSaltSize> salt, Key& key) {
  KeyCache& cache = Keys();
  std::lock_guard lock(cache.mutex);
  auto latest = std::find_if(cache.keys.begin(), cache.keys.end(),
                             [&](const CachedKey& cached) { return cached.password == password; });
  if (latest != cache.keys.end()) {
    std::copy(latest->salt.begin(), latest->salt.end(), salt.begin());
  } else if (RAND_bytes(salt.data(), kSaltSize) != 1) {
    return false;
  }
  return CachedKeyFor(cache, password, salt, key);
}

bool OpeningKey(std::string_view password, std::span<const uint8_t> salt, Key& key) {
  KeyCache& cache = Keys();
  std::lock_guard lock(cache.mutex);
  return CachedKeyFor(cache, password, salt, key);
}

// Starts AES-256-GCM for the prefix (header, salt, nonce), feeding the prefix as authenticated
// data.
CipherContext StartCipher(bool encrypt, std::span<const uint8_t> prefix, const Key& key) {
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  auto nonce = prefix.subspan(kHeader.size() + kSaltSize, kNonceSize);
  int length = 0;
  if (!context ||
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
  if (dataToEncrypt.size() > INT_MAX - kTagSize) return Fail<Bytes>("Encrypt: text too long");
  Bytes sealed(kPrefixSize + dataToEncrypt.size() + kTagSize);
  std::copy(kHeader.begin(), kHeader.end(), sealed.begin());
  Key key;
  if (!SealingKey(password, std::span(sealed).subspan<kHeader.size(), kSaltSize>(), key)) {
    return Fail<Bytes>("Encrypt: no salt or key for the password");
  }
  if (RAND_bytes(sealed.data() + kHeader.size() + kSaltSize, kNonceSize) != 1) {
    return Fail<Bytes>("Encrypt: no random bytes for the nonce");
  }
  CipherContext context = StartCipher(true, std::span(sealed).first(kPrefixSize), key);
  uint8_t* out = sealed.data() + kPrefixSize;
  int length = 0;
  int finalLength = 0;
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
  if (dataToDecrypt.size() < kPrefixSize + kTagSize || dataToDecrypt.size() > INT_MAX ||
      !std::equal(kHeader.begin(), kHeader.end(), dataToDecrypt.begin())) {
    return Fail<std::string>("Decrypt: not a sealed file of a known version");
  }
  auto body = dataToDecrypt.subspan(kPrefixSize, dataToDecrypt.size() - kPrefixSize - kTagSize);
  std::array<uint8_t, kTagSize> tag;
  std::copy(dataToDecrypt.end() - kTagSize, dataToDecrypt.end(), tag.begin());
  Key key;
  CipherContext context(nullptr, &EVP_CIPHER_CTX_free);
  if (OpeningKey(password, dataToDecrypt.subspan(kHeader.size(), kSaltSize), key)) {
    context = StartCipher(false, dataToDecrypt.first(kPrefixSize), key);
  }
  std::string text(body.size(), '\0');
  auto* out = reinterpret_cast<uint8_t*>(text.data());
  int length = 0;
  int finalLength = 0;
  if (!context ||
      EVP_CipherUpdate(context.get(), out, &length, body.data(), static_cast<int>(body.size())) !=
          1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
      EVP_CipherFinal_ex(context.get(), out + length, &finalLength) != 1) {
    OPENSSL_cleanse(text.data(), text.size());
    return Fail<std::string>("Decrypt: wrong password or damaged data");
  }
  return text;
}

uint64_t EncryptionHelper::KeysDerived() {
  KeyCache& cache = Keys();
  std::lock_guard lock(cache.mutex);
  return cache.derived;
}

}  // namespace keystride
