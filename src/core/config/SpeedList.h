#pragma once

#include <vector>

#include "core/config/CellInput.h"

namespace tarvik {

// The speed list of the panels: "1200" to "115200" with the speed codes 0 to 9.
std::vector<SListEntry> SpeedListEntries();

}  // namespace tarvik
