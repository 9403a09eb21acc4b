/*
 * Chooses the line shown after a synchronization run: either early return yields an empty string,
 * and only a completed run with incomplete files and no lost link gets the localized count.
 */
#include "core/shell/SynchronizationEndMessage.h"

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"
#include "core/devicelink/DeviceBatch.h"

namespace tarvik {

std::string SynchronizationEndMessage(const CLocalization& localization, int result, const SCopyFailures& failures) {
  if (result != 1 || failures.filesNotCopied == 0) return {};
  if (IsLinkLostResult(failures.firstError, ModemStatus::Success)) return {};
  return FormatText(localization.GetString(IDS_SYNC_FILES_INCOMPLETE), static_cast<unsigned>(failures.filesNotCopied));
}

}  // namespace tarvik
