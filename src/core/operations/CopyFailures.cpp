/*
 * Picks one text for a copy's first failure: a device code wins over an errno, and a cut listing
 * counts only when both are unset.
 */
#include "core/operations/CopyFailures.h"

#include <cstring>

#include "core/base/CodePage.h"
#include "core/devicelink/ResultTexts.h"

namespace tarvik {

std::string FirstFailureText(const CLocalization& localization, const SCopyFailures& failures) {
  if (failures.firstError != ModbusError::Success) return ResultCodeText(localization, failures.firstError);
  if (failures.firstErrno != 0) return std::strerror(failures.firstErrno);
  if (failures.listingIncomplete) return "\"" + PrintableCardName(failures.firstCutFolder) + "\" listing cut";
  return {};
}

}  // namespace tarvik
