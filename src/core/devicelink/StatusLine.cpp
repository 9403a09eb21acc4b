#include "core/devicelink/StatusLine.h"

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

std::string StateLineText(const CLocalization& localization, const STarvikState& state) {
  // Each label is joined to its own part, so that a label of a language file
  // is shown as it is, a per cent sign included.
  std::string line = localization.GetString(IDS_LAST_START_CAUSE);
  line += FormatText(": %s.\t", StartCauseText(localization, state.start_cause));
  line += localization.GetString(IDS_LAST_NET_ERR);
  line += FormatText(": %d.\t", static_cast<std::uint16_t>(state.last_net_error));
  line += localization.GetString(IDS_MEM_SIGNATURE);
  line += FormatText(": %s.\t", state.memory_signature);
  line += localization.GetString(IDS_STATUS_FLAGS);
  line += FormatText(": %s.\t", StatusFlagsText(localization, state.status_flags));
  return line;
}

}  // namespace tarvik
