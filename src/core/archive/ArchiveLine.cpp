#include "core/archive/ArchiveLine.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "core/archive/ArchiveRecord.h"

namespace tarvik {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpperHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

// Consumes one value alternative of the grammar at `pos` and returns the
// position after it; returns `pos` itself when no alternative starts there
// (the field is then empty, and whatever follows must be a separator or the
// line end). Every alternative starts with a different byte and none of them
// can be followed by a byte it could itself consume, so taking the longest
// match decides exactly as the backtracking expression does.
std::size_t MatchValue(std::string_view s, std::size_t pos) {
  const std::size_t n = s.size();
  if (pos >= n) return pos;
  const unsigned char c = static_cast<unsigned char>(s[pos]);
  auto matchLiteral = [&](const char* text, std::size_t len) {
    return n - pos >= len && std::memcmp(s.data() + pos, text, len) == 0 ? pos + len : pos;
  };
  if (c == '+' || c == '-' || IsDigit(static_cast<char>(c))) {
    std::size_t p = pos + (IsDigit(static_cast<char>(c)) ? 0 : 1);
    const std::size_t digitsStart = p;
    while (p < n && IsDigit(s[p])) ++p;
    if (p == digitsStart) return pos;
    if (p + 1 < n && (s[p] == '.' || s[p] == ',') && IsDigit(s[p + 1])) {
      p += 2;
      while (p < n && IsDigit(s[p])) ++p;
    }
    return p;
  }
  switch (c) {
    case 0xCD:  // "Нет"
      return matchLiteral("\xCD\xE5\xF2", 3);
    case 0xD2:  // "Т.аут"
      return matchLiteral("\xD2.\xE0\xF3\xF2", 5);
    case 'E':
      if (n - pos >= 6 && std::memcmp(s.data() + pos, "E 0x", 4) == 0 && IsUpperHex(s[pos + 4]) &&
          IsUpperHex(s[pos + 5]))
        return pos + 6;
      return pos;
    case 0x00: {
      std::size_t p = pos;
      while (p < n && s[p] == '\0') ++p;
      return p;
    }
    case 'n':
      return matchLiteral("nan", 3);
    default:
      return pos;
  }
}

std::size_t AdvanceCharacters(std::string_view s, std::size_t pos, std::size_t count) {
  while (count > 0 && pos < s.size()) {
    ++pos;
    while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
    --count;
  }
  return pos;
}

std::uint16_t LeadingNumber(std::string_view s, std::size_t begin, std::size_t end) {
  unsigned value = 0;
  for (std::size_t i = begin; i < end && IsDigit(s[i]); ++i) value = value * 10 + static_cast<unsigned>(s[i] - '0');
  return static_cast<std::uint16_t>(value);
}

}  // namespace

bool MatchesArchiveGrammar(std::string_view s) {
  const std::size_t n = s.size();
  if (n < 8) return false;
  if (!(IsDigit(s[0]) && IsDigit(s[1]) && s[2] == ':' && IsDigit(s[3]) && IsDigit(s[4]) && s[5] == ':' &&
        IsDigit(s[6]) && IsDigit(s[7])))
    return false;
  std::size_t pos = 8;
  for (int field = 0; field < 64; ++field) {
    if (pos >= n || s[pos] != ';') return false;
    pos = MatchValue(s, pos + 1);
  }
  if (pos < n && s[pos] == ';') {
    if (n - pos < kSignatureFieldLength || s[pos + 1] != '#' || s[pos + 34] != '#') return false;
    for (std::size_t i = pos + 2; i < pos + 34; ++i)
      if (!IsUpperHex(s[i])) return false;
    pos += kSignatureFieldLength;
  }
  if (pos < n && s[pos] == '\r') {
    ++pos;
    if (pos < n && s[pos] == '\n') ++pos;
  } else if (pos < n && s[pos] == '\n') {
    ++pos;
  }
  return pos == n;
}

bool CheckArchiveLineInto(std::string_view line, bool normalize, std::string& out) {
  out.clear();
  if (normalize && line.size() < kShortestArchiveLine) return false;
  // A line too short to hold a signature field has none to cut and stays whole.
  if (!line.empty() && line.back() == '#' && line.size() >= kSignatureFieldLength)
    line.remove_suffix(kSignatureFieldLength);
  if (!normalize) {
    out.assign(line);
    return !out.empty();
  }
  if (line.empty() || !IsDigit(line.front())) return false;
  if (!MatchesArchiveGrammar(line)) return false;

  out.reserve(line.size());
  out.assign(line.substr(0, 9));
  bool skipping = false;
  bool fieldStart = true;
  for (std::size_t i = 9; i < line.size(); ++i) {
    const char c = line[i];
    if (skipping) {
      if (c == ';') {
        out += c;
        skipping = false;
        fieldStart = true;
      }
    } else if (IsDigit(c)) {
      out += c;
      fieldStart = false;
    } else if (c == '-' && fieldStart) {
      out += c;
      fieldStart = false;
    } else if ((c == ',' || c == '.') && !fieldStart) {
      // A decimal point is kept as a comma, so that "1.5" reads as 1.5 and
      // not as 1: both separators are valid in the grammar.
      out += ',';
    } else if (c == ';') {
      out += c;
      fieldStart = true;
    } else {
      skipping = true;
      fieldStart = false;
    }
  }
  return true;
}

std::string CheckArchiveLine(std::string_view line, bool normalize) {
  std::string out;
  CheckArchiveLineInto(line, normalize, out);
  return out;
}

double ParseArchiveValue(std::string_view field) {
  if (field.empty()) return kUndefinedArchiveValue;
  std::size_t i = 0;
  const std::size_t n = field.size();
  while (i < n && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < n && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';

  // Copy the longest decimal number with "." as its point, so that the
  // locale-free reader can take it.
  std::string number;
  number.reserve(n - i);
  int integerDigits = 0;         // significant digits before the point
  int leadingFractionZeros = 0;  // zeros after the point before the first other digit
  bool significant = false;
  bool digits = false;
  for (; i < n && IsDigit(field[i]); ++i) {
    number += field[i];
    digits = true;
    if (field[i] != '0') significant = true;
    if (significant) ++integerDigits;
  }
  if (i < n && (field[i] == '.' || field[i] == ',')) {
    std::size_t j = i + 1;
    bool fractionDigits = false;
    std::string fraction = ".";
    for (; j < n && IsDigit(field[j]); ++j) {
      fraction += field[j];
      fractionDigits = true;
      if (!significant) {
        if (field[j] == '0') {
          ++leadingFractionZeros;
        } else {
          significant = true;
        }
      }
    }
    if (digits || fractionDigits) {
      number += fraction;
      digits = true;
      i = j;
    }
  }
  if (!digits) return 0.0;
  long exponent = 0;
  if (i < n && (field[i] == 'e' || field[i] == 'E')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < n && (field[j] == '+' || field[j] == '-')) expNegative = field[j++] == '-';
    if (j < n && IsDigit(field[j])) {
      number += 'e';
      if (expNegative) number += '-';
      for (; j < n && IsDigit(field[j]); ++j) {
        number += field[j];
        if (exponent < 100000) exponent = exponent * 10 + (field[j] - '0');
      }
      if (expNegative) exponent = -exponent;
    }
  }
  double value = 0.0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    // The magnitude's decimal exponent tells overflow from underflow.
    const long magnitude = (integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent;
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (res.ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

SArchiveDate ArchiveDateFromFileName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot != 0) name = name.substr(0, dot);
  SArchiveDate date;
  const std::size_t yearEnd = AdvanceCharacters(name, 0, 4);
  date.year = LeadingNumber(name, 0, yearEnd);
  const std::size_t monthStart = AdvanceCharacters(name, 0, 5);
  date.month = LeadingNumber(name, monthStart, AdvanceCharacters(name, monthStart, 2));
  const std::size_t dayStart = AdvanceCharacters(name, monthStart, 3);
  date.day = LeadingNumber(name, dayStart, AdvanceCharacters(name, dayStart, 2));
  return date;
}

}  // namespace tarvik
