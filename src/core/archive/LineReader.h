#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/archive/FileHandle.h"

namespace tarvik {

// Reads a file line by line as text reading does: a line ends at LF, and a CR
// right before that LF goes with the line end; a last line without LF counts.
// Lines are bytes; NULs and any other byte stay. Only one line is held at a
// time (the buffer grows to the longest line).
class CLineReader {
 public:
  explicit CLineReader(const CFileHandle& file, std::size_t chunkSize = 256 * 1024);

  // The next line without its line end; false at the end of the file or on a
  // read error. The view is valid until the next call.
  bool Next(std::string_view& line);
  bool Failed() const { return m_failed; }
  // Bytes of the lines delivered so far, their line ends included.
  std::uint64_t BytesRead() const { return m_bytesRead; }

 private:
  const CFileHandle& m_file;
  std::vector<char> m_buffer;
  std::size_t m_begin = 0;  // first byte not yet delivered
  std::size_t m_end = 0;    // end of the bytes read
  std::size_t m_scan = 0;   // bytes before this hold no LF
  bool m_eof = false;
  bool m_failed = false;
  std::uint64_t m_bytesRead = 0;
};

}  // namespace tarvik
