#pragma once

#include <cstddef>

#include "core/devicelink/ModbusError.h"

namespace tarvik {

// How a memory-card listing ended.
struct SListingOutcome {
  // Success when the logger said there was nothing more (or the folder was
  // empty); otherwise the code of the exchange that broke the listing off.
  ModbusError error = ModbusError::Success;
  // The listing was cut short: the logger named an entry a second time, or
  // the listing reached its entry limit. What was listed before is kept.
  bool cut = false;
};

// How the read of a card file ended.
struct SFileReadOutcome {
  // Success when the file was read to its listed size. A chunk shorter than
  // a full one before that size is a failed read (FileReadError).
  ModbusError error = ModbusError::Success;
  // The errno the chunk sink refused a chunk with, such as that of a local
  // write that failed (0: none); the read stops there.
  int localErrno = 0;

  bool Complete() const { return error == ModbusError::Success && localErrno == 0; }
};

// The most entries one listing returns.
inline constexpr std::size_t kMaxListingEntries = 0xFFFF;

}  // namespace tarvik
