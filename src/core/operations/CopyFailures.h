#pragma once

#include <cstdint>
#include <string>

#include "core/devicelink/ModbusError.h"

namespace tarvik {

class CLocalization;

// What a copy from the memory card did not manage. A run that copied
// everything it was given has none; the console run and the window tell the
// operator from it.
struct SCopyFailures {
  // Files that were to be copied and are not complete locally: the read
  // broke off, or the local file could not be opened or written. Files the
  // operator chose to skip are not counted.
  std::uint64_t filesNotCopied = 0;
  // A card listing ended on an error or was cut short, or a folder was left
  // unlisted at a bound of the gathering: the card may hold files that were
  // never seen.
  bool listingIncomplete = false;

  // The first failure, for a message: the code of the device exchange that
  // broke off, the errno of a local failure, or, for a listing cut short,
  // the card folder (as the card named it).
  ModbusError firstError = ModbusError::Success;
  int firstErrno = 0;
  std::string firstCutFolder;

  bool Any() const { return filesNotCopied > 0 || listingIncomplete; }
};

// The first failure as a text: the result code's text for a device code,
// the system's text for a local errno, or the card folder whose listing was
// cut in the style of the copy's console lines. Empty without failures.
std::string FirstFailureText(const CLocalization& localization, const SCopyFailures& failures);

}  // namespace tarvik
