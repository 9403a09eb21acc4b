/*
 * Formats and parses numbers with to_chars, from_chars and a digit loop of its own, and expands
 * printf-style templates on top of that. FormatFixed supplies the digits for both
 * FormatFloatTrimmed and the %f directive, and ParseLeadingUnsigned narrows what
 * ParseLeadingInteger returns. FormatTextV walks the template once, takes its arguments in order
 * and sends converted text through Pad for sign and width. The functions keep no state between
 * calls.
 */
#include "core/base/TextFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace tarvik {

std::string FormatFixed(double value, int decimals) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[400];
  const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, res.ptr);
}

std::string FormatFloatTrimmed(double value) {
  std::string text = FormatFixed(value, 6);
  // Only nan and inf come without a point, and they stay whole. In a finite number the point stops
  // the loop below, so 100.000000 becomes 100 and not 1.
  if (text.find('.') == std::string::npos) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

namespace {
// A fixed list, because isspace depends on the C locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::string Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::int64_t ParseLeadingInteger(std::string_view text, bool* gotDigits) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate as a negative number so that the minimum fits.
  std::int64_t value = 0;
  bool digits = false;
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    digits = true;
    const int d = text[i] - '0';
    // Tests value * 10 - d against the minimum without computing it, since signed overflow is
    // undefined. Division truncates toward zero, which rounds this negative bound up: for d = 8 it
    // is -922337203685477580, so that prefix may still take an 8; for d = 9 it is
    // -922337203685477579 and the same prefix saturates. A saturated value stays below the bound,
    // so further digits leave it alone.
    if (value < (kMin + d) / 10) {
      value = kMin;
    } else {
      value = value * 10 - d;
    }
  }
  if (gotDigits) *gotDigits = digits;
  if (negative) return value;
  // The minimum has no positive counterpart and cannot be negated, so 9223372036854775808 and
  // above give 9223372036854775807.
  return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
}

std::uint32_t ParseLeadingUnsigned(std::string_view text, bool* gotDigits) {
  const std::int64_t v = ParseLeadingInteger(text, gotDigits);
  // Values beyond 32 bits in either direction give 4294967295. The others wrap: -1 becomes
  // 4294967295 and -4294967295 becomes 1.
  if (v > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
  if (v < -static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(v);
}

double ParseLeadingReal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double value = 0.0;
  const auto res = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone on overflow; follow strtod.
    value = std::numeric_limits<double>::infinity();
    std::string_view rest = text.substr(i);
    // The error code is the same for too large and too small, so the exponent's sign decides:
    // 1e400 becomes infinity, 1e-400 becomes 0.
    const std::size_t e = rest.find_first_of("eE");
    if (e != std::string_view::npos && e + 1 < rest.size() && rest[e + 1] == '-') value = 0.0;
  } else if (res.ec != std::errc()) {
    return 0.0;
  }
  return negative ? -value : value;
}

namespace {

// Zero fill goes between sign and digits, so -5 in width 4 gives -005; space fill goes before the
// sign. Left alignment is tested first and overrides zero fill. Text that reaches the width is
// written whole, never cut.
void Pad(std::string& out, std::string_view body, std::size_t width, bool left, char fill, std::string_view sign = {}) {
  const std::size_t len = body.size() + sign.size();
  if (len >= width) {
    out += sign;
    out += body;
  } else if (left) {
    out += sign;
    out += body;
    out.append(width - len, ' ');
  } else if (fill == '0') {
    out += sign;
    out.append(width - len, '0');
    out += body;
  } else {
    out.append(width - len, ' ');
    out += sign;
    out += body;
  }
}

}  // namespace

std::string FormatTextV(std::string_view format, const FormatArg* args, std::size_t count) {
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    // Kept so that a directive that cannot be served can be copied back from its percent sign.
    const std::size_t start = i;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool left = false;
    char fill = ' ';
    // Leading zeros are taken as flags here, so %08d means zero fill and width 8.
    for (; j < format.size() && (format[j] == '-' || format[j] == '0'); ++j) {
      if (format[j] == '-') left = true;
      if (format[j] == '0') fill = '0';
    }
    std::size_t width = 0;
    for (; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j) width = width * 10 + (format[j] - '0');
    int precision = -1;
    if (j < format.size() && format[j] == '.') {
      precision = 0;
      for (++j; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j)
        precision = precision * 10 + (format[j] - '0');
    }
    if (j < format.size() && format[j] == 'l') ++j;  // %ld, %lu
    // The conversion character is copied too, unless the template ends before it.
    if (j >= format.size() || next >= count) {
      out.append(format.substr(start, j - start + (j < format.size() ? 1 : 0)));
      i = j;
      continue;
    }
    const char conv = format[j];
    const FormatArg& arg = args[next];
    bool used = true;
    switch (conv) {
      case 's':
        if (const auto* s = std::get_if<std::string_view>(&arg)) {
          // For text the precision is a maximum, counted in bytes.
          Pad(out, precision >= 0 ? s->substr(0, static_cast<std::size_t>(precision)) : *s, width, left, ' ');
        } else {
          used = false;
        }
        break;
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X': {
        std::uint64_t magnitude = 0;
        bool negative = false;
        if (const auto* v = std::get_if<std::int64_t>(&arg)) {
          if (conv == 'd' || conv == 'i') {
            negative = *v < 0;
            // Subtracting in unsigned arithmetic also works for the 64-bit minimum, which has no
            // positive signed counterpart.
            magnitude = negative ? 0 - static_cast<std::uint64_t>(*v) : static_cast<std::uint64_t>(*v);
          } else {
            // Keeps the low 32 bits, so -1 gives ffffffff with %x; an unsigned argument keeps its
            // full 64 bits.
            magnitude = static_cast<std::uint32_t>(*v);  // as the C library shows an int
          }
        } else if (const auto* u = std::get_if<std::uint64_t>(&arg)) {
          if (conv == 'd' || conv == 'i') {
            const auto sv = static_cast<std::int64_t>(*u);
            negative = sv < 0;
            magnitude = negative ? 0 - *u : *u;
          } else {
            magnitude = *u;
          }
        } else {
          used = false;
          break;
        }
        char buffer[32];
        const int base = (conv == 'x' || conv == 'X') ? 16 : 10;
        auto res = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base);
        std::string digits(buffer, res.ptr);
        if (conv == 'X')
          for (auto& ch : digits) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // For integers the precision is a minimum digit count and turns off zero fill: 5 with
        // %06.2d gives four spaces and 05.
        if (precision >= 0 && digits.size() < static_cast<std::size_t>(precision))
          digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
        Pad(out, digits, width, left, precision >= 0 ? ' ' : fill, negative ? "-" : "");
        break;
      }
      case 'f': {
        double v = 0;
        if (const auto* d = std::get_if<double>(&arg)) {
          v = *d;
        } else if (const auto* n = std::get_if<std::int64_t>(&arg)) {
          v = static_cast<double>(*n);
        } else {
          used = false;
          break;
        }
        // Only the magnitude is formatted; the sign goes to Pad separately so that fill zeros land
        // behind it. signbit also finds negative zero, which a test for v < 0 would miss.
        std::string text = FormatFixed(std::fabs(v), precision < 0 ? 6 : precision);
        Pad(out, text, width, left, fill, std::signbit(v) && !std::isnan(v) ? "-" : "");
        break;
      }
      default:
        used = false;
        break;
    }
    if (used) {
      // A directive of the wrong kind leaves its argument for the next one: "%d %s" with the
      // single argument "a" gives "%d a".
      ++next;
    } else {
      out.append(format.substr(start, j - start + 1));
    }
    i = j;
  }
  return out;
}

}  // namespace tarvik
