#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarvik {

// One entry of a memory-card folder.
struct SFileInfo {
  static constexpr std::uint8_t kDirectory = 0x10;

  std::uint16_t directory_value = 0;  // kept for a folder, 0 for a file
  std::uint8_t attributes = 0;
  std::uint32_t size = 0;  // bytes, 0 for a folder
  std::uint8_t second = 0;
  std::uint8_t minute = 0;
  std::uint8_t hour = 0;
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  std::uint8_t year = 0;  // since 2000
  // The name as the card sent it, converted to UTF-8 (a byte without a
  // character of the code page kept as its stand-in, so that the name goes
  // back to the logger unchanged). It is outside input: it may hold any
  // character, "/" and ".." and control characters included.
  std::string name;

  bool IsDirectory() const { return (attributes & kDirectory) != 0; }
  friend bool operator==(const SFileInfo&, const SFileInfo&) = default;
};

// An entry from the answer data of the directory subfunctions (at least 15
// bytes: 13 of header, then the name up to its terminator or the end).
SFileInfo DecodeFileInfo(std::span<const std::uint8_t> data);

}  // namespace tarvik
