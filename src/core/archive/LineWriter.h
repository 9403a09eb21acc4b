#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/archive/FileHandle.h"

namespace tarvik {

// A file that could not be written, and the system's error number.
struct SWriteFailure {
  std::filesystem::path path;
  int error = 0;
  bool operator==(const SWriteFailure&) const = default;
};

// Writes lines, each followed by CR LF, through a buffer. Bytes are written
// as they are given.
class CLineWriter {
 public:
  explicit CLineWriter(const CFileHandle& file, std::size_t bufferSize = 256 * 1024);
  ~CLineWriter();
  CLineWriter(const CLineWriter&) = delete;
  CLineWriter& operator=(const CLineWriter&) = delete;

  void WriteLine(std::string_view line);
  // Writes out what is buffered; false once any write has failed. After a
  // failure nothing more is written.
  bool Flush();
  bool Failed() const { return m_failed; }
  // The system's error number of the write that failed (ENOSPC on a full
  // disk), 0 while none has.
  int Error() const { return m_error; }

 private:
  void Write(const char* data, std::size_t size);

  const CFileHandle& m_file;
  std::string m_buffer;
  std::size_t m_limit;
  bool m_failed = false;
  int m_error = 0;
};

}  // namespace tarvik
