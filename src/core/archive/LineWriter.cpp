/*
 * Gathers lines in one buffer and hands it to the file when the next line would not fit; the first
 * failed write blocks later ones.
 */
#include "core/archive/LineWriter.h"

#include <cerrno>

namespace tarvik {

CLineWriter::CLineWriter(const CFileHandle& file, std::size_t bufferSize) : m_file(file), m_limit(bufferSize) {
  m_buffer.reserve(bufferSize + 2);
}

CLineWriter::~CLineWriter() { Flush(); }

void CLineWriter::Write(const char* data, std::size_t size) {
  if (m_failed) return;
  errno = 0;
  if (!m_file.WriteAll(data, size)) {
    m_failed = true;
    // A write that took nothing without an error counts as an I/O error.
    m_error = errno != 0 ? errno : EIO;
  }
}

void CLineWriter::WriteLine(std::string_view line) {
  if (m_buffer.size() + line.size() + 2 > m_limit) {
    Flush();
    // Flushed first to keep the order; with a limit of 10, a 9-byte line goes straight out and
    // only its CR LF is buffered.
    if (line.size() + 2 > m_limit) {
      Write(line.data(), line.size());
      line = {};
    }
  }
  m_buffer.append(line);
  m_buffer.append("\r\n");
}

bool CLineWriter::Flush() {
  if (!m_buffer.empty()) {
    Write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
  }
  return !m_failed;
}

}  // namespace tarvik
