#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

struct SAppSettings;

// The memory-card synchronization tab without its widgets: what it shows
// for the stored settings, the period's clamp as it is typed, what
// "Применить" stores, and the folder the browser hands back.

// The period in hours runs from 1 to 24; its field takes two characters.
inline constexpr unsigned kSyncPeriodMin = 1;
inline constexpr unsigned kSyncPeriodMax = 24;
inline constexpr int kSyncPeriodMaxLength = 2;

// The option buttons of "Синхронизировать файлы", in order: all, CSV only,
// archived CSV only.
inline constexpr int kSyncFileOptions = 3;

// What the tab shows.
struct SSynchronizationTabView {
  bool onStart = false;
  bool background = false;
  bool backgroundEnabled = false;  // only while "run at start" is ticked
  bool periodical = false;
  bool periodEnabled = false;  // only while "periodically" is ticked
  std::string period;
  std::string folder;
  int checkedOption = 0;  // 0..2; a stored number that names no option ticks none (-1)

  friend bool operator==(const SSynchronizationTabView&, const SSynchronizationTabView&) = default;
};
SSynchronizationTabView SynchronizationTabView(const SAppSettings& settings);

// The period's text after a change: a number above 24 becomes "24", one
// below 1 becomes "1"; none when the text stays as typed (in range, or not
// yet a number, such as an empty field).
std::optional<std::string> ClampedSyncPeriodText(std::string_view text);

// What the tab holds when "Применить" is pressed.
struct SSynchronizationTabInput {
  bool onStart = false;
  bool background = false;
  bool periodical = false;
  std::string period;
  std::string folder;
  int checkedOption = -1;  // -1: none ticked
};
// Stores the tab into the settings: the three boxes, the period (a text
// that is not a number keeps the stored period; a number is clamped to
// 1..24), the folder as typed and the ticked option (none: all files).
void StoreSynchronizationTab(const SSynchronizationTabInput& input, SAppSettings& settings);

// The folder the browser chose, as the field shows it: with a trailing "/"
// so that it reads as a folder. A cancelled browser (nothing chosen) leaves
// the field as it was: none.
std::optional<std::string> BrowsedSyncFolder(std::string_view chosen);

}  // namespace tarvik
