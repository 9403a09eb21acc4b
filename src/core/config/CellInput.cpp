/*
 * Converts list codes to texts, checks typed digits and parses numbers leniently: parsing stops at
 * the first character it can't use instead of reporting an error.
 */
#include "core/config/CellInput.h"

#include <cmath>
#include <limits>

#include "core/base/TextFormat.h"

namespace tarvik {

std::string ListEntryText(const std::vector<SListEntry>& entries, std::int32_t code) {
  for (const auto& entry : entries) {
    if (entry.code == code) return entry.text;
  }
  return {};
}

bool IsDigitsCellText(std::string_view text) {
  // One minus is dropped, so "--3" fails in the loop, while an empty text and a lone "-" pass.
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::int64_t ParseLeadingInteger(const std::string& text) {
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  std::int64_t value = 0;
  // The 64-bit value has room for the digit added at the limit: at most 2147483648 * 10 + 9,
  // clamped below.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Past the 32-bit range the value only saturates; stop growing it.
    if (value <= kHighest + 1) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value < kLowest) return kLowest;
  if (value > kHighest) return kHighest;
  return value;
}

float ParseDecimalFloat(const std::string& text) {
  const double value = ParseLeadingReal(text);
  if (std::isnan(value)) return 0.0f;
  return static_cast<float>(value);
}

}  // namespace tarvik
