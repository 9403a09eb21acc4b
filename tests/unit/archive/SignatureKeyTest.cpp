/*
 * Covers how key texts become 16 key bytes, how new keys are derived, and how key files are
 * written and read. Most checks turn the bytes back into text with KeyTextFromBytes and compare
 * hexadecimal digits. The key file tests look at the file's bytes, its permissions and what
 * happens to a link at its name.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TempDir.h"
#include "core/archive/SignatureKey.h"

namespace tarvik {
namespace {

TEST(KeyBytesFromText, ReadsTheTextForms) {
  // The digit rule takes 0 to 9 as they are and subtracts 0x37 from other characters. In "0a0G"
  // the "a" (0x61) gives 0x2A and the "G" (0x47) gives 0x10, so the two pairs become the bytes 2A
  // and 10. In the shorter form each character takes two bytes, so "abc" becomes 61 00 62 00 63 00
  // and zeros fill the rest.
  struct Case {
    std::string text;
    std::string keyHex;
  } cases[] = {
      {"00112233445566778899AABBCCDDEEFF", "00112233445566778899AABBCCDDEEFF"},
      // 32 characters: every character is a digit by the code rule, unchecked.
      {"0a0G" + std::string(28, '0'), "2A10" + std::string(28, '0')},
      // Shorter texts: the first 8 characters as UTF-16 little-endian, padded with U+0000.
      {"abc", "61006200630000000000000000000000"},
      {std::string("abc\0\0\0\0\0", 8), "61006200630000000000000000000000"},
      {"0123456789", "30003100320033003400350036003700"},
      {"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", "3A043B044E044704" + std::string(16, '0')},  // "ключ"
  };
  for (const Case& c : cases) {
    const auto key = KeyBytesFromText(c.text);
    ASSERT_TRUE(key) << c.text;
    EXPECT_EQ(KeyTextFromBytes(*key), c.keyHex) << c.text;
  }
  EXPECT_FALSE(KeyBytesFromText(""));
}

TEST(KeyBytesFromText, ThirtyOneAndThirtyTwoCharactersAreDifferentForms) {
  // One character decides the form. With 31, just the first eight, "01234567", count and each
  // takes two bytes; with 32 the same text is read as digit pairs.
  const std::string text31 = "0123456789ABCDEF0123456789ABCDE";
  const auto key31 = KeyBytesFromText(text31);
  const auto key32 = KeyBytesFromText(text31 + "F");
  ASSERT_TRUE(key31 && key32);
  EXPECT_EQ(KeyTextFromBytes(*key31), "30003100320033003400350036003700");
  EXPECT_EQ(KeyTextFromBytes(*key32), "0123456789ABCDEF0123456789ABCDEF");
}

TEST(GenerateKey, DerivesFromRandomBytesAndTheConstant) {
  // Fixed bytes 0 to 15 in place of random ones make the result repeatable, so it can be compared
  // with a known value.
  std::array<std::uint8_t, 16> random{};
  for (std::size_t i = 0; i < 16; ++i) random[i] = static_cast<std::uint8_t>(i);
  std::array<std::uint8_t, 16> constant;
  constant.fill(0xA5);
  // 2000 rounds of SHA-512, computed with an independent tool.
  const auto key = DeriveKey(random, constant);
  ASSERT_TRUE(key);
  EXPECT_EQ(KeyTextFromBytes(*key), "1ED601A92C62A1031C8F33604D93E351");

  // GenerateKey returns the key as text, unlike DeriveKey, which returns bytes. The text must be
  // 32 upper-case digits so that KeyBytesFromText reads it as digits and gives back the same key.
  const auto a = GenerateKey();
  const auto b = GenerateKey();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 32u);
  EXPECT_EQ(a->find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(KeyTextFromBytes(*KeyBytesFromText(*a)), *a);
}

TEST(KeyFile, WritesSixteenBytesAndReadsPadded) {
  TempDir dir;
  const auto key = KeyBytesFromText("00112233445566778899AABBCCDDEEFF");
  const auto path = dir / "a.key";
  ASSERT_TRUE(WriteKeyFile(path, key));
  // The length is given because the first byte is NUL and would otherwise end the string at once.
  EXPECT_EQ(TempDir::Read(path), std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16));
  EXPECT_EQ(ReadKeyFile(path), key);

  // A file shorter than 16 bytes is filled up with zeros, and of a longer one just the first 16
  // bytes count: the "BBBB" leaves no trace in the next check.
  EXPECT_EQ(KeyTextFromBytes(*ReadKeyFile(dir.Write("short.key", "\x01\x02"))), "01020000000000000000000000000000");
  EXPECT_EQ(KeyTextFromBytes(*ReadKeyFile(dir.Write("long.key", std::string(16, 'A') + "BBBB"))),
            "41414141414141414141414141414141");
  EXPECT_FALSE(ReadKeyFile(dir / "missing.key"));

  // No key: the file is created empty.
  ASSERT_TRUE(WriteKeyFile(dir / "empty.key", std::nullopt));
  EXPECT_EQ(TempDir::Read(dir / "empty.key"), "");
  // Folders on the way to the file are not created, so the write reports failure.
  EXPECT_FALSE(WriteKeyFile(dir / "no" / "such" / "folder.key", key));
}

TEST(KeyFile, WriteProtectionIsLiftedAndRestored) {
  TempDir dir;
  const auto path = dir.Write("protected.key", "old");
  // Nobody may write the file at first. The group's read permission is there to show that it is
  // taken away, while the owner's stays.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  const auto key = KeyBytesFromText("FFEEDDCCBBAA99887766554433221100");
  ASSERT_TRUE(WriteKeyFile(path, key));
  EXPECT_EQ(ReadKeyFile(path), key);
  // Still write-protected, and now its owner's alone.
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_read);
}

// A key is a secret: its file is its owner's alone, whatever the umask, and a
// link planted at its name is replaced, never written through.
TEST(KeyFile, IsTheOwnersAloneAndNeverWrittenThroughALink) {
  TempDir dir;
  const auto key = KeyBytesFromText("00112233445566778899AABBCCDDEEFF");
  // With a umask of 0 nothing is masked out of the mode, so the owner-only permissions checked
  // below must come from WriteKeyFile itself. The mask holds for the whole process and is
  // therefore put back.
  const mode_t mask = ::umask(0);
  ASSERT_TRUE(WriteKeyFile(dir / "open.key", key));
  ::umask(mask);
  EXPECT_EQ(std::filesystem::status(dir / "open.key").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  const auto victim = dir.Write("victim", "untouched");
  std::filesystem::create_symlink(victim, dir / "link.key");
  ASSERT_TRUE(WriteKeyFile(dir / "link.key", key));
  EXPECT_EQ(TempDir::Read(victim), "untouched");
  // The link itself has given way to a regular file, which is why the file it pointed to still has
  // its old content.
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "link.key"));
  EXPECT_EQ(ReadKeyFile(dir / "link.key"), key);
}

}  // namespace
}  // namespace tarvik
