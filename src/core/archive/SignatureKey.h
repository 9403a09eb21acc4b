#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// The 16-byte key with which the logger signs archive lines.
using TSignatureKey = std::array<std::uint8_t, 16>;

// The key a key text stands for. The text is UTF-8 and is counted in UTF-16
// units, as the entry fields count it: exactly 32 units are 32 hexadecimal
// digits (high digit first; digit value = code - 48 up to "@", else code - 55,
// without further checks); 1 to 31 units are the first 8 characters (padded
// with U+0000) as UTF-16 little-endian bytes; an empty text gives no key.
std::optional<TSignatureKey> KeyBytesFromText(std::string_view text);

// 32 upper-case hexadecimal digits, first byte first.
std::string KeyTextFromBytes(const TSignatureKey& key);

// Two hexadecimal digits of the signature field as one byte, by the key text's digit rule.
std::uint8_t ByteFromHexDigits(char high, char low);

// A fresh random key as key text; empty when the system gives no random bytes.
std::optional<std::string> GenerateKey();

// The key made from 16 random bytes and the built-in constant: SHA-512 of the
// 32 bytes, then 1999 more times SHA-512 of the 64-byte hash; the first 16 bytes.
std::optional<TSignatureKey> DeriveKey(const std::array<std::uint8_t, 16>& random,
                                       const std::array<std::uint8_t, 16>& constant);

// The built-in 16-byte constant of key generation (a build setting).
const std::array<std::uint8_t, 16>& KeyGenerationConstant();

// Reads a key file: up to 16 bytes into a zeroed key (a shorter file counts as
// padded with zeros, bytes after the 16th are ignored). Empty when the file
// cannot be opened or read.
std::optional<TSignatureKey> ReadKeyFile(const std::filesystem::path& path);

// Creates (truncates) a key file and writes the 16 key bytes, or nothing when
// there is no key. A write-protected existing file is made writable for the
// write and protected again afterwards. False when the file cannot be created
// or written.
bool WriteKeyFile(const std::filesystem::path& path, const std::optional<TSignatureKey>& key);

}  // namespace tarvik
