#pragma once

#include <cerrno>

#include "core/base/AtomicFile.h"
#include "core/devicelink/CardFileRead.h"

namespace tarvik::test {

// A chunk sink that writes the chunks one after another to an open
// descriptor (the tests of the link read files from the start into a fresh
// file); a failed write refuses the chunk with its errno.
inline ChunkSink DescriptorSink(int fd) {
  return [fd](std::uint64_t, std::span<const std::uint8_t> bytes) {
    return WriteAllToDescriptor(fd, bytes.data(), bytes.size()) ? 0 : (errno ? errno : EIO);
  };
}

}  // namespace tarvik::test
