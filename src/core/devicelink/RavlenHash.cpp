/*
 * Turns the text of a hash cell into its 16-bit value and back. HashFromText either parses
 * hexadecimal digits or converts the text to the device's code page and passes it to RavlenHash,
 * which runs the four codes from RavlenNameCodes through a bitwise CRC. Malformed input yields 0,
 * but so does "0x0000", so 0 alone does not prove an error.
 */
#include "core/devicelink/RavlenHash.h"

#include "core/base/CodePage.h"

namespace tarvik {

namespace {
// Codes are doubled to leave the low bit for a decimal point; the blank's 78 still fits in seven
// bits.
constexpr std::uint8_t kSpaceCode = 39 * 2;

int CharacterCode(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c == '-') return 36;
  if (c == '_') return 37;
  if (c == '/') return 38;
  return -1;
}
}  // namespace

// Example: "A.1" gives 21, 2, 78, 78, that is 10 * 2 plus the point, 1 * 2, and two padding
// blanks.
std::optional<std::array<std::uint8_t, 4>> RavlenNameCodes(std::string_view name) {
  std::array<std::uint8_t, 4> codes{};
  std::size_t used = 0;
  bool afterPoint = false;
  bool inBlanks = false;
  for (const char c : name) {
    // After the first blank only blanks may follow, so "A B" is invalid, as is a point after a
    // blank.
    if (inBlanks) {
      if (c != ' ' || used == codes.size()) return std::nullopt;
      codes[used++] = kSpaceCode;
      continue;
    }
    if (c == ' ') {
      if (used == 0) return std::nullopt;  // nothing but blanks: no name
      inBlanks = true;
      if (used == codes.size()) return std::nullopt;
      codes[used++] = kSpaceCode;
      continue;
    }
    if (c == '.') {
      // A decimal point belongs to the character before it.
      if (used == 0 || afterPoint) return std::nullopt;
      // The code is even here, so adding 1 sets just the point bit; a second point would spill
      // into the next character's code, hence the afterPoint test.
      codes[used - 1] = static_cast<std::uint8_t>(codes[used - 1] + 1);
      afterPoint = true;
      continue;
    }
    const int code = CharacterCode(c);
    if (code < 0 || used == codes.size()) return std::nullopt;
    codes[used++] = static_cast<std::uint8_t>(code * 2);
    afterPoint = false;
  }
  if (used == 0) return std::nullopt;
  for (; used < codes.size(); ++used) codes[used] = kSpaceCode;
  return codes;
}

std::uint16_t RavlenHash(std::string_view name) {
  const auto codes = RavlenNameCodes(name);
  if (!codes) return 0;
  std::uint16_t hash = 0;
  for (const std::uint8_t code : *codes) {
    // Seven bits per code, highest first, make 28 steps; the top bit has to be read before the
    // shift drops it.
    for (int bit = 6; bit >= 0; --bit) {
      const bool in = ((code >> bit) & 1) != 0;
      const bool top = (hash & 0x8000) != 0;
      hash = static_cast<std::uint16_t>(hash << 1);
      if (in != top) hash ^= 0x8F57;
    }
  }
  return hash;
}

std::uint16_t HashFromText(std::string_view text) {
  // A hexadecimal hash is "0x" and four upper-case digits; any other text
  // that looks like one is malformed and stores 0.
  const bool looksHexadecimal = text.size() > 2 && (text.starts_with("0x") || text[1] == 'X');
  if (!looksHexadecimal) return RavlenHash(ToDeviceText(text));
  if (text.size() != 6) return 0;
  std::uint16_t value = 0;
  for (const char c : text.substr(2)) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return 0;
    }
    // "0x01A0" runs through 0, 1, 26 and 416; four digits cannot overflow 16 bits.
    value = static_cast<std::uint16_t>(value * 16 + digit);
  }
  return value;
}

std::string HashText(std::uint16_t hash) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "0x";
  // Leading zeros are kept, so 416 becomes "0x01A0", which HashFromText reads back.
  for (const int shift : {12, 8, 4, 0}) text += kHex[(hash >> shift) & 0xF];
  return text;
}

}  // namespace tarvik
