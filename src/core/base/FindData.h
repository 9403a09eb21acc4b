#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

// What a directory search tells about an entry.
struct SFindData {
  std::uint32_t attributes = 0;     // the entry's mode bits (type and permissions)
  std::int64_t creationTime = 0;    // status change time, nanoseconds since 1970
  std::int64_t lastAccessTime = 0;  // nanoseconds since 1970
  std::int64_t lastWriteTime = 0;   // nanoseconds since 1970
  std::uint64_t size = 0;
  std::string name;  // the entry's name, without a folder
};

}  // namespace tarvik
