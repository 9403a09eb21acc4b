#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tarvik {

inline std::string_view ToFormatArg(std::string_view s) { return s; }
inline std::string_view ToFormatArg(const std::string& s) { return s; }
inline std::string_view ToFormatArg(const char* s) { return s ? std::string_view(s) : std::string_view(); }
inline double ToFormatArg(double v) { return v; }
inline double ToFormatArg(float v) { return v; }
template <typename T>
requires std::is_integral_v<T>
auto ToFormatArg(T v) {
  if constexpr (std::is_signed_v<T>) {
    return static_cast<std::int64_t>(v);
  } else {
    return static_cast<std::uint64_t>(v);
  }
}

// Number texts that never depend on the user's locale ("." is the point).

// "%f": fixed, six decimals.
std::string FormatFixed(double value, int decimals = 6);
// "%f" with trailing zeros, and then a trailing point, removed.
std::string FormatFloatTrimmed(double value);

// Integer text as the settings reader takes it: leading white space, an
// optional sign, decimal digits up to the first other character; no digits
// give 0. The value saturates at the 64-bit range; callers narrow it.
std::int64_t ParseLeadingInteger(std::string_view text, bool* gotDigits = nullptr);
// "%u" of scanf: like ParseLeadingInteger, but the result wraps to 32 bits
// unsigned as the C library does for a negative input.
std::uint32_t ParseLeadingUnsigned(std::string_view text, bool* gotDigits = nullptr);
// A decimal real number at the start of the text (white space, optional sign,
// digits, point, exponent); 0 when there is none.
double ParseLeadingReal(std::string_view text);

// Removes white space at both ends.
std::string Trim(std::string_view text);

// printf-style formatting of the program's own texts without the locale:
// %s, %d, %i, %u, %x, %X, %f and %%, with flags "-" and "0", a width and a
// precision ("%.2f", "%.2d", "%02X"). A directive without an argument, or with
// one of the wrong kind, is written as it stands.
using FormatArg = std::variant<std::string_view, std::int64_t, std::uint64_t, double>;
std::string FormatTextV(std::string_view format, const FormatArg* args, std::size_t count);

template <typename... Args>
std::string FormatText(std::string_view format, const Args&... args) {
  const FormatArg list[] = {FormatArg(ToFormatArg(args))..., FormatArg(std::string_view())};
  return FormatTextV(format, list, sizeof...(Args));
}

}  // namespace tarvik
