#include "core/config/SynchronizationTabRules.h"

#include <algorithm>
#include <charconv>

#include "core/base/AppSettings.h"

namespace tarvik {

namespace {

// The leading decimal number of `text`, as "%u" reads it: white space
// first, then digits; none without digits. Values beyond the field's reach
// saturate, which the clamp turns into the maximum anyway.
std::optional<unsigned long> ReadUnsigned(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at < text.size() && text[at] == '+') ++at;
  unsigned long value = 0;
  const char* begin = text.data() + at;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ptr == begin) return std::nullopt;
  if (ec == std::errc::result_out_of_range) return ~0UL;
  return value;
}

unsigned Clamp(unsigned long value) {
  return static_cast<unsigned>(std::clamp<unsigned long>(value, kSyncPeriodMin, kSyncPeriodMax));
}

}  // namespace

SSynchronizationTabView SynchronizationTabView(const SAppSettings& settings) {
  SSynchronizationTabView view;
  view.onStart = settings.on_start;
  view.background = settings.background;
  view.backgroundEnabled = settings.on_start;
  view.periodical = settings.periodical;
  view.periodEnabled = settings.periodical;
  view.period = std::to_string(static_cast<unsigned>(settings.period));
  view.folder = settings.folder;
  view.checkedOption = settings.files < kSyncFileOptions ? static_cast<int>(settings.files) : -1;
  return view;
}

std::optional<std::string> ClampedSyncPeriodText(std::string_view text) {
  const auto value = ReadUnsigned(text);
  if (!value) return std::nullopt;
  const std::string clamped = std::to_string(Clamp(*value));
  if (clamped == text) return std::nullopt;
  // A number in range typed with a leading zero or sign stays as typed;
  // only a value outside the range is rewritten.
  if (*value >= kSyncPeriodMin && *value <= kSyncPeriodMax) return std::nullopt;
  return clamped;
}

void StoreSynchronizationTab(const SSynchronizationTabInput& input, SAppSettings& settings) {
  settings.on_start = input.onStart;
  settings.background = input.background;
  settings.periodical = input.periodical;
  if (const auto value = ReadUnsigned(input.period)) settings.period = static_cast<std::uint8_t>(Clamp(*value));
  settings.folder = input.folder;
  settings.files = input.checkedOption >= 0 && input.checkedOption < kSyncFileOptions
                       ? static_cast<std::uint32_t>(input.checkedOption)
                       : 0;
}

std::optional<std::string> BrowsedSyncFolder(std::string_view chosen) {
  if (chosen.empty()) return std::nullopt;
  std::string folder(chosen);
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace tarvik
