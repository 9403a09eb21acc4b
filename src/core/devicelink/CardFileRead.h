#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/devicelink/FileInfo.h"

namespace tarvik {

// Where the read of a card file puts what the logger sends: `bytes` belong
// at `offset` of the file (the card's own position). The read calls it in
// file order, never with an empty chunk and never past the listed size.
// Returns 0 when the bytes were taken; any other value (an errno) refuses
// them: the read stops there with that value as its local error, and the
// refused bytes are not counted as done.
using ChunkSink = std::function<int(std::uint64_t offset, std::span<const std::uint8_t> bytes)>;

// What one read of a card file is to do.
struct SCardFileRead {
  // The card path ("\" separated, UTF-8).
  std::string cardPath;
  // The file as it was listed: its size bounds the read; a folder is not
  // read at all.
  SFileInfo info;
  // Where the read starts (the length of a part already copied).
  std::uint32_t offset = 0;
  // Hold the device lock for the whole file, and lengthen the read timeout
  // once for it; otherwise each chunk takes the lock and is slow by itself,
  // and other threads may run exchanges between the chunks.
  bool holdLock = true;
  // Advanced by the bytes the sink takes, as it takes them (either may be
  // null): the progress of a whole copy and of this file.
  std::atomic<std::uint64_t>* totalDone = nullptr;
  std::atomic<std::uint64_t>* fileDone = nullptr;
};

}  // namespace tarvik
