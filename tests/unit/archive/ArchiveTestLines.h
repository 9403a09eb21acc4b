#pragma once

// Small builders of archive lines for the tests.

#include <string>
#include <string_view>
#include <vector>

namespace tarvik::testing {

// "Нет" and "Т.аут" in Windows-1251.
inline constexpr std::string_view kNo = "\xCD\xE5\xF2";
inline constexpr std::string_view kTimeout = "\xD2.\xE0\xF3\xF2";

// A line of the time and 64 fields; fields not given are empty.
inline std::string MakeLine(std::string_view time, const std::vector<std::string>& fields) {
  std::string line(time);
  for (int i = 0; i < 64; ++i) {
    line += ';';
    if (static_cast<std::size_t>(i) < fields.size()) line += fields[static_cast<std::size_t>(i)];
  }
  return line;
}

inline std::string SignatureField(std::string_view digits = "0123456789ABCDEF0123456789ABCDEF") {
  return ";#" + std::string(digits) + "#";
}

}  // namespace tarvik::testing
