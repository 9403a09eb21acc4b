/*
 * Declares the clock's fields, its register range and the conversions between the two.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tarvik {

// The logger's clock (registers 0x0080-0x0085).
struct STarvikDateTime {
  // The fields stand in register order, because DecodeDateTime fills them by position; the
  // defaults give midnight on 1 January 2000.
  std::uint16_t second = 0;
  std::uint16_t minute = 0;
  std::uint16_t hour = 0;
  std::uint16_t day = 1;
  std::uint16_t month = 1;
  std::uint16_t year = 2000;

  friend bool operator==(const STarvikDateTime&, const STarvikDateTime&) = default;
};

inline constexpr std::uint16_t kDateTimeStart = 0x0080;
inline constexpr std::uint16_t kDateTimeCount = 6;

std::array<std::uint16_t, kDateTimeCount> EncodeDateTime(const STarvikDateTime& t);
STarvikDateTime DecodeDateTime(std::span<const std::uint16_t, kDateTimeCount> regs);

}  // namespace tarvik
