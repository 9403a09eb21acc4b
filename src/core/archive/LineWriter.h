#pragma once

#include <string>
#include <string_view>

#include "core/archive/FileHandle.h"

namespace tarvik {

// Writes lines, each followed by CR LF, through a buffer. Bytes are written
// as they are given.
class CLineWriter {
 public:
  explicit CLineWriter(const CFileHandle& file, std::size_t bufferSize = 256 * 1024);
  ~CLineWriter();
  CLineWriter(const CLineWriter&) = delete;
  CLineWriter& operator=(const CLineWriter&) = delete;

  void WriteLine(std::string_view line);
  // Writes out what is buffered; false once any write has failed.
  bool Flush();
  bool Failed() const { return m_failed; }

 private:
  const CFileHandle& m_file;
  std::string m_buffer;
  std::size_t m_limit;
  bool m_failed = false;
};

}  // namespace tarvik
