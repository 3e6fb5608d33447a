/*
 * Checks password sealing on bytes in memory first, then through the file helpers that use it. A
 * sealed buffer is laid out as version (4 bytes), salt (16), nonce (12), cipher text and tag (16).
 * The tests reach into it by those offsets, so a change of layout means changing the index numbers
 * here too. A refused decryption is expected to answer nullopt and log a warning.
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

std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(EncryptionHelperTest, RoundTripsAnyText) {
  for (std::string text : {std::string(), std::string("{\"numStart\":3}"),
                           std::string("Ünïcödé 日本語 한국어"), std::string(70000, 'x')}) {
    SCOPED_TRACE(text.substr(0, 20));
    auto sealed = EncryptionHelper::Encrypt(text, "pass word");
    ASSERT_TRUE(sealed);
    // The cipher text is as long as the bytes of the text, with no padding, so the overhead is a
    // fixed 48 bytes and the empty text seals to exactly 48.
    EXPECT_EQ(sealed->size(), 4 + 16 + 12 + text.size() + 16);
    EXPECT_EQ(EncryptionHelper::Decrypt(*sealed, "pass word"), text);
  }
}

TEST(EncryptionHelperTest, SameTextSealsDifferentlyEachTime) {
  const std::string text = "the same profile text";
  auto first = EncryptionHelper::Encrypt(text, "pw");
  auto second = EncryptionHelper::Encrypt(text, "pw");
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  // Salt and nonce both change, not only one of them.
  EXPECT_FALSE(std::equal(first->begin() + 4, first->begin() + 20, second->begin() + 4));
  EXPECT_FALSE(std::equal(first->begin() + 20, first->begin() + 32, second->begin() + 20));
  EXPECT_EQ(Text(*first).find("profile"), std::string::npos);
  EXPECT_EQ(EncryptionHelper::Decrypt(*second, "pw"), text);
}

TEST(EncryptionHelperTest, WrongPasswordOrAlteredDataFailsWithAWarning) {
  auto sealed = EncryptionHelper::Encrypt("secret text", "right");
  ASSERT_TRUE(sealed);
  int warnings = 0;
  int listener = Log::AddListener(
      [&](LogLevel level, const std::string&) { warnings += level == LogLevel::Warning; });
  EXPECT_EQ(EncryptionHelper::Decrypt(*sealed, "wrong"), std::nullopt);
  EXPECT_EQ(EncryptionHelper::Decrypt(*sealed, ""), std::nullopt);
  // One byte flipped in the version, salt, nonce, cipher text and tag.
  for (size_t at : {size_t{3}, size_t{10}, size_t{25}, size_t{33}, sealed->size() - 1}) {
    SCOPED_TRACE(at);
    // A fresh copy each round, so exactly one bit differs from the good buffer. That buffer is 59
    // bytes here, 48 plus 11 for the text, which puts 33 on the second cipher text byte and the
    // last index, 58, in the tag.
    Bytes altered = *sealed;
    altered[at] ^= 0x01;
    EXPECT_EQ(EncryptionHelper::Decrypt(altered, "right"), std::nullopt);
  }
  Bytes truncated(sealed->begin(), sealed->end() - 1);
  EXPECT_EQ(EncryptionHelper::Decrypt(truncated, "right"), std::nullopt);
  std::string plain = "{\"numStart\":3} and some more plain text here";
  EXPECT_EQ(EncryptionHelper::Decrypt(Bytes(plain.begin(), plain.end()), "right"), std::nullopt);
  // One warning per refused call: 2 wrong passwords, 5 altered bytes, 1 truncated buffer and 1
  // plain text.
  EXPECT_EQ(warnings, 9);
  // The listener writes to a local by reference, so it must be gone before the test returns.
  Log::RemoveListener(listener);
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
  // A password given for an unsealed file is a failure; its plain text is not handed back instead.
  EXPECT_EQ(FileUtilities::LoadFileWithPassword("plain", "pw"), std::nullopt);

  auto record = FileUtilities::DeserializeObjectFromFile<GameDataModel>("sealed", "pw");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->numStart, 5);
}

}  // namespace
}  // namespace keystride
