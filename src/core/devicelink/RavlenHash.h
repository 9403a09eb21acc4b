#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// The Ravlen protocol names a parameter by a 16-bit hash of its name (up to
// four positions of digits, letters, "-", "_", "/", with decimal points
// belonging to the character before them, padded with blanks).

// Hash of a name given in the logger's code page; 0 for an invalid name.
std::uint16_t RavlenHash(std::string_view name);
// The four 7-bit codes of a name, or nothing when the name is invalid.
std::optional<std::array<std::uint8_t, 4>> RavlenNameCodes(std::string_view name);

// What the hash cell stores for its text. A text longer than two characters
// that begins with "0x", or whose second character is "X", is a hexadecimal
// hash: exactly six characters with four upper-case hexadecimal digits after
// the first two give that value, anything else 0. Any other text, an empty
// one included, is a parameter name (UTF-8), which is hashed.
std::uint16_t HashFromText(std::string_view text);
// "0x" and four upper-case hexadecimal digits.
std::string HashText(std::uint16_t hash);

}  // namespace tarvik
