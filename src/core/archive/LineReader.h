#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/archive/FileHandle.h"

namespace tarvik {

// Reads a file line by line as text reading does: a line ends at LF, and a CR
// right before that LF goes with the line end; a last line without LF counts.
// Lines are bytes; NULs and any other byte stay.
//
// Memory is bounded: no archive line is longer than a few kilobytes, so a
// line longer than the bound (a damaged file, a file without line ends) is
// not held but skipped, chunk by chunk, up to its end. Next delivers it as an
// empty view with TooLong() set, so that callers count it like any other
// line they reject. The buffer is allocated once and never grows.
class CLineReader {
 public:
  // The longest line delivered, without its line end.
  static constexpr std::size_t kMaxLineLength = 64 * 1024;
  static constexpr std::size_t kDefaultChunkSize = 256 * 1024;

  explicit CLineReader(const CFileHandle& file, std::size_t chunkSize = kDefaultChunkSize,
                       std::size_t maxLineLength = kMaxLineLength);

  // Asked before each chunk read while a line over the bound is skipped (the
  // caller's cancel test and progress); true ends the reading there: Next
  // returns false and Stopped() tells so.
  void SetStop(std::function<bool()> stop) { m_stop = std::move(stop); }

  // The next line without its line end; false at the end of the file, on a
  // read error or when stopped. The view is valid until the next call. A
  // line over the bound comes as an empty view with TooLong() set.
  bool Next(std::string_view& line);
  // The line Next delivered last was over the bound; its bytes were skipped.
  bool TooLong() const { return m_tooLong; }
  // Lines over the bound met so far.
  std::uint64_t LongLines() const { return m_longLines; }
  bool Failed() const { return m_failed; }
  bool Stopped() const { return m_stopped; }
  // Bytes gone through so far: the lines delivered with their line ends,
  // and the skipped bytes of a line over the bound as they go.
  std::uint64_t BytesRead() const { return m_bytesRead; }
  // The memory the reader holds for lines; the same from start to end.
  std::size_t BufferCapacity() const { return m_buffer.capacity(); }

 private:
  bool DeliverTooLong(std::string_view& line, std::size_t consumedUpTo);

  const CFileHandle& m_file;
  std::vector<char> m_buffer;
  std::size_t m_maxLine;
  std::function<bool()> m_stop;
  std::size_t m_begin = 0;  // first byte not yet delivered
  std::size_t m_end = 0;    // end of the bytes read
  std::size_t m_scan = 0;   // bytes before this hold no LF
  bool m_skipping = false;  // inside a line over the bound: its bytes are dropped
  bool m_tooLong = false;
  bool m_eof = false;
  bool m_failed = false;
  bool m_stopped = false;
  std::uint64_t m_longLines = 0;
  std::uint64_t m_bytesRead = 0;
};

// What line reading met over the files of a run, besides the lines.
struct SLineReadStats {
  // Lines over the bound, skipped.
  std::uint64_t longLines = 0;
  // The largest line buffer a reader held.
  std::size_t largestBuffer = 0;

  void Add(const CLineReader& reader) {
    longLines += reader.LongLines();
    if (reader.BufferCapacity() > largestBuffer) largestBuffer = reader.BufferCapacity();
  }
};

}  // namespace tarvik
