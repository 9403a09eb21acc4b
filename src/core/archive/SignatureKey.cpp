/*
 * Converts 16-byte signing keys between text, raw bytes and key files, and makes new ones. A new
 * key runs from RAND_bytes through DeriveKey, which mixes in the build's constant, to
 * KeyTextFromBytes, whose 32 digits KeyBytesFromText turns back into the same bytes. Key files
 * hold the raw bytes, not the text. The only shared state is the constant, fixed at compile time.
 */
#include "core/archive/SignatureKey.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include "core/base/AtomicFile.h"
#include "core/archive/FileHandle.h"

#ifndef TARVIK_KEY_CONSTANT
#error "TARVIK_KEY_CONSTANT (32 hexadecimal digits) must be defined by the build"
#endif

namespace tarvik {

namespace {

constexpr int HexValue(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                : -1;
}

// Needs 32 valid digits, which the static_assert below establishes; a -1 from HexValue would
// otherwise be mixed into a byte.
constexpr std::array<std::uint8_t, 16> ParseConstant(std::string_view hex) {
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < 16; ++i)
    bytes[i] = static_cast<std::uint8_t>(HexValue(hex[2 * i]) * 16 + HexValue(hex[2 * i + 1]));
  return bytes;
}

constexpr bool IsValidConstant(std::string_view hex) {
  if (hex.size() != 32) return false;
  for (char c : hex)
    if (HexValue(c) < 0) return false;
  return true;
}

static_assert(IsValidConstant(TARVIK_KEY_CONSTANT), "TARVIK_KEY_CONSTANT must be 32 hexadecimal digits");
constexpr std::array<std::uint8_t, 16> kKeyConstant = ParseConstant(TARVIK_KEY_CONSTANT);

// UTF-8 to UTF-16 code units; a byte that does not start a valid sequence becomes U+FFFD.
std::vector<char16_t> Utf16Units(std::string_view text) {
  std::vector<char16_t> units;
  units.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07;
    } else {
      extra = -1;
    }
    // The sign is tested first because -1 cast to size_t would wrap. The sequence's last byte is
    // at i + extra, so the loop below stays inside the text, and a sequence cut off by the end is
    // invalid.
    bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!valid) {
      units.push_back(u'\uFFFD');
      // Only the lead byte is used up, so a continuation byte left behind becomes a U+FFFD of its
      // own and adds to the unit count KeyBytesFromText goes by.
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(extra) + 1;
    // Such a character counts as two units: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(cp));
    }
  }
  return units;
}

// "7" (55) gives 7 and "B" (66) gives 11. Codes that are not digits can give values outside 0 to
// 15, even negative ones; the callers' cast to a byte keeps the low 8 bits of the sum.
int DigitValue(unsigned code) { return code <= 64 ? static_cast<int>(code) - 48 : static_cast<int>(code) - 55; }

struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

}  // namespace

std::uint8_t ByteFromHexDigits(char high, char low) {
  return static_cast<std::uint8_t>(DigitValue(static_cast<unsigned char>(high)) * 16 +
                                   DigitValue(static_cast<unsigned char>(low)));
}

std::optional<TSignatureKey> KeyBytesFromText(std::string_view text) {
  const std::vector<char16_t> units = Utf16Units(text);
  if (units.empty()) return std::nullopt;
  TSignatureKey key{};
  if (units.size() == 32) {
    for (std::size_t i = 0; i < 16; ++i)
      key[i] = static_cast<std::uint8_t>(DigitValue(units[2 * i]) * 16 + DigitValue(units[2 * i + 1]));
    return key;
  }
  // Every length but 0 and 32 comes here, longer texts included, and units past the eighth are not
  // used. "AB" gives the bytes 41 00 42 00 and then twelve zeros.
  for (std::size_t i = 0; i < 8; ++i) {
    const char16_t u = i < units.size() ? units[i] : u'\0';
    key[2 * i] = static_cast<std::uint8_t>(u & 0xFF);
    key[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
  }
  return key;
}

std::string KeyTextFromBytes(const TSignatureKey& key) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(32);
  for (std::uint8_t b : key) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

const std::array<std::uint8_t, 16>& KeyGenerationConstant() { return kKeyConstant; }

std::optional<TSignatureKey> DeriveKey(const std::array<std::uint8_t, 16>& random,
                                       const std::array<std::uint8_t, 16>& constant) {
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx) return std::nullopt;
  unsigned char buffer[64];
  std::copy(random.begin(), random.end(), buffer);
  std::copy(constant.begin(), constant.end(), buffer + 16);
  std::size_t length = 32;
  for (int round = 0; round < 2000; ++round) {
    unsigned int outLength = 0;
    // Initialising again each round lets one context serve all 2000. The hash can overwrite its
    // own input because the update has already taken the buffer in by then.
    if (EVP_DigestInit_ex(ctx.get(), EVP_sha512(), nullptr) != 1 || EVP_DigestUpdate(ctx.get(), buffer, length) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), buffer, &outLength) != 1 || outLength != 64)
      return std::nullopt;
    length = 64;
  }
  TSignatureKey key;
  std::copy(buffer, buffer + 16, key.begin());
  return key;
}

std::optional<std::string> GenerateKey() {
  std::array<std::uint8_t, 16> random;
  // The array starts uninitialised, so its bytes count only once RAND_bytes has returned 1.
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) return std::nullopt;
  const auto key = DeriveKey(random, kKeyConstant);
  if (!key) return std::nullopt;
  return KeyTextFromBytes(*key);
}

std::optional<TSignatureKey> ReadKeyFile(const std::filesystem::path& path) {
  const CFileHandle file = CFileHandle::OpenForReading(path);
  if (!file.IsValid()) return std::nullopt;
  TSignatureKey key{};
  // Only a negative result is a failure; after a short read the bytes not filled keep their zeros.
  if (file.ReadAt(key.data(), key.size(), 0) < 0) return std::nullopt;
  return key;
}

bool WriteKeyFile(const std::filesystem::path& path, const std::optional<TSignatureKey>& key) {
  // A key is a secret: the file is its owner's alone, written whole through
  // a temporary file and never through a link. One that was write-protected
  // stays so.
  struct stat st {};
  // The mode is taken before the write replaces the file. lstat looks at a link itself, so a
  // symbolic link is not a regular file here and its target's mode plays no part; a missing file
  // counts as unprotected.
  const bool protectedFile = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
  const std::string_view data = key ? std::string_view(reinterpret_cast<const char*>(key->data()), key->size())
                                    : std::string_view();
  return WriteFileAtomically(path, data, protectedFile ? 0400 : 0600);
}

}  // namespace tarvik
