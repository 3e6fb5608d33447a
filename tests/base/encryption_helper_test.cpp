/*
 * Seals text under a password and opens it again, first in memory and then through the file
 * helpers. A sealed message is laid out as 4 header bytes, 16 of salt, 12 of nonce, the cipher
 * text and a 16-byte tag, and the offsets in the tests rest on that. Derived keys are kept and
 * counted for the whole process, so the tests that check the count compare it with a reading of
 * their own and use passwords found nowhere else in these tests.
 */
#include "base/encryption_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/file_utilities.h"
#include "core/game_data_model.h"
#include "platform/core/log.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// Copies byte for byte, so sealed bytes that include zeros keep their full length and can be
// searched.
std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(EncryptionHelperTest, RoundTripsAnyText) {
  // Covers the empty text, plain JSON, multi-byte UTF-8 and a text too long for a 16-bit length.
  for (std::string text : {std::string(), std::string("{\"numStart\":3}"),
                           std::string("Ünïcödé 日本語 한국어"), std::string(70000, 'x')}) {
    SCOPED_TRACE(text.substr(0, 20));
    auto sealed = EncryptionHelper::Encrypt(text, "pass word");
    ASSERT_TRUE(sealed);
    // The cipher text is as long as the plain text, so sealing adds 48 bytes: the empty text gives
    // 48 and the longest one 70048.
    EXPECT_EQ(sealed->size(), 4 + 16 + 12 + text.size() + 16);
    EXPECT_EQ(EncryptionHelper::Decrypt(*sealed, "pass word"), text);
  }
}

TEST(EncryptionHelperTest, SameTextSealsDifferentlyEachTime) {
  const std::string text = "the same profile text";
  auto first = EncryptionHelper::Encrypt(text, "pw");
  auto second = EncryptionHelper::Encrypt(text, "pw");
  ASSERT_TRUE(first && second);
  // One differing byte anywhere satisfies this, so the nonce in bytes 20 to 31 is compared on its
  // own as well.
  EXPECT_NE(*first, *second);
  // The nonce is fresh for every message.
  EXPECT_FALSE(std::equal(first->begin() + 20, first->begin() + 32, second->begin() + 20));
  EXPECT_EQ(Text(*first).find("profile"), std::string::npos);
  EXPECT_EQ(EncryptionHelper::Decrypt(*second, "pw"), text);
}

TEST(EncryptionHelperTest, WrongPasswordOrAlteredDataFailsWithAWarning) {
  auto sealed = EncryptionHelper::Encrypt("secret text", "right");
  ASSERT_TRUE(sealed);
  int warnings = 0;
  // The listener holds a reference to a local, so it must be removed before the test returns. The
  // checks after this point are EXPECTs, which carry on after a failure and so reach the removal.
  int listener = Log::AddListener(
      [&](LogLevel level, const std::string&) { warnings += level == LogLevel::Warning; });
  EXPECT_EQ(EncryptionHelper::Decrypt(*sealed, "wrong"), std::nullopt);
  EXPECT_EQ(EncryptionHelper::Decrypt(*sealed, ""), std::nullopt);
  // One byte flipped in the version, salt, nonce, cipher text and tag.
  for (size_t at : {size_t{3}, size_t{10}, size_t{25}, size_t{33}, sealed->size() - 1}) {
    SCOPED_TRACE(at);
    // Starts from a fresh copy each time, so exactly one bit is wrong. The 11-byte text seals to
    // 59 bytes: salt from 4, nonce from 20, cipher text from 32, tag from 43 to 58.
    Bytes altered = *sealed;
    altered[at] ^= 0x01;
    EXPECT_EQ(EncryptionHelper::Decrypt(altered, "right"), std::nullopt);
  }
  Bytes truncated(sealed->begin(), sealed->end() - 1);
  EXPECT_EQ(EncryptionHelper::Decrypt(truncated, "right"), std::nullopt);
  std::string plain = "{\"numStart\":3} and some more plain text here";
  EXPECT_EQ(EncryptionHelper::Decrypt(Bytes(plain.begin(), plain.end()), "right"), std::nullopt);
  // One warning per refusal: 2 wrong passwords, 5 altered copies, 1 truncated and 1 plain text. A
  // failure that warned twice would break the count too.
  EXPECT_EQ(warnings, 9);
  Log::RemoveListener(listener);
}

// Sealed before keys were kept for the process: its own salt (0 to 15), 200000 rounds.
Bytes OldSealedProfile() {
  const std::string hex =
      "4b534501000102030405060708090a0b0c0d0e0f6465666768696a6b6c6d6e6f7675a73be269b62e99f3455123"
      "591fddbc90bccb2b16c39f10edcf2e1d41";
  Bytes bytes;
  // Two hex digits make one byte, so the string must keep an even length.
  for (size_t at = 0; at < hex.size(); at += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
  }
  return bytes;
}

// An old file opens, and every save after it reuses that file's salt and key: the key is
// stretched once for the load and never for a save.
TEST(EncryptionHelperTest, KeyIsStretchedOnceForAnOldFileAndItsSaves) {
  testing::TestWorld world;
  const std::string password = "an old save's password";
  const Bytes old = OldSealedProfile();
  ASSERT_TRUE(FileUtilities::SaveFile(old, "profile"));
  // Read after the raw save, which takes no password, so the load below accounts for the one new
  // key.
  const uint64_t before = EncryptionHelper::KeysDerived();
  EXPECT_EQ(FileUtilities::LoadFileWithPassword("profile", password), "{\"numStart\":7}");
  EXPECT_EQ(EncryptionHelper::KeysDerived(), before + 1);

  for (const std::string content : {"{\"numStart\":8}", "{\"numStart\":9}"}) {
    ASSERT_TRUE(FileUtilities::SaveFileWithPassword(content, "profile", password));
    const Bytes saved = *FileUtilities::LoadFile("profile");
    EXPECT_TRUE(std::equal(old.begin(), old.begin() + 20, saved.begin()));  // header and salt
    EXPECT_EQ(FileUtilities::LoadFileWithPassword("profile", password), content);
  }
  // Still one key after the old load, two saves and two more loads. A save with a new salt would
  // need another.
  EXPECT_EQ(EncryptionHelper::KeysDerived(), before + 1);
}

TEST(EncryptionHelperTest, KeyIsStretchedOncePerPassword) {
  const uint64_t before = EncryptionHelper::KeysDerived();
  auto first = EncryptionHelper::Encrypt("first save", "a password of its own");
  auto second = EncryptionHelper::Encrypt("second save", "a password of its own");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(EncryptionHelper::Decrypt(*first, "a password of its own"), "first save");
  EXPECT_EQ(EncryptionHelper::Decrypt(*second, "a password of its own"), "second save");
  EXPECT_EQ(EncryptionHelper::KeysDerived(), before + 1);
  // Two seals and two opens under the first password cost one key; a second password costs one
  // more, which gives before + 2.
  ASSERT_TRUE(EncryptionHelper::Encrypt("another password", "another one"));
  EXPECT_EQ(EncryptionHelper::KeysDerived(), before + 2);
}

TEST(EncryptionHelperTest, FilesAreSealedOnlyWithAPassword) {
  testing::TestWorld world;
  const std::string content = "{\"numStart\":5,\"lastPlaySongID\":\"Ünï\"}";

  ASSERT_TRUE(FileUtilities::SaveFileWithPassword(content, "plain", ""));
  EXPECT_EQ(Text(*FileUtilities::LoadFile("plain")), content);  // exactly the UTF-8 bytes
  EXPECT_EQ(FileUtilities::LoadFileWithPassword("plain", ""), content);

  ASSERT_TRUE(FileUtilities::SaveFileWithPassword(content, "sealed", "pw"));
  EXPECT_EQ(Text(*FileUtilities::LoadFile("sealed")).find("numStart"), std::string::npos);
  EXPECT_EQ(FileUtilities::LoadFileWithPassword("sealed", "pw"), content);
  EXPECT_EQ(FileUtilities::LoadFileWithPassword("sealed", "other"), std::nullopt);
  // With a password given, a file that was never sealed is refused, not handed back as it is.
  EXPECT_EQ(FileUtilities::LoadFileWithPassword("plain", "pw"), std::nullopt);

  // The record loader takes the same password and parses the opened text, so numStart comes back
  // as 5.
  auto record = FileUtilities::DeserializeObjectFromFile<GameDataModel>("sealed", "pw");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->numStart, 5);
}

}  // namespace
}  // namespace keystride
