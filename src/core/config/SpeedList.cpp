/*
 * Builds the list from the shared speed table, where a speed's index is its code, so reordering
 * the table changes the codes.
 */
#include "core/config/SpeedList.h"

#include <string>

#include "core/base/SpeedTable.h"

namespace tarvik {

std::vector<SListEntry> SpeedListEntries() {
  std::vector<SListEntry> entries;
  entries.reserve(kSpeedTable.size());
  for (std::size_t code = 0; code < kSpeedTable.size(); ++code)
    entries.push_back({static_cast<std::int32_t>(code), std::to_string(kSpeedTable[code])});
  return entries;
}

}  // namespace tarvik
