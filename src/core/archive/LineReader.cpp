#include "core/archive/LineReader.h"

#include <cstring>

namespace tarvik {

CLineReader::CLineReader(const CFileHandle& file, std::size_t chunkSize) : m_file(file), m_buffer(chunkSize) {}

bool CLineReader::Next(std::string_view& line) {
  while (true) {
    if (m_scan < m_end) {
      const void* nl = std::memchr(m_buffer.data() + m_scan, '\n', m_end - m_scan);
      if (nl) {
        const std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(nl) - m_buffer.data());
        std::size_t lineEnd = pos;
        if (lineEnd > m_begin && m_buffer[lineEnd - 1] == '\r') --lineEnd;
        line = std::string_view(m_buffer.data() + m_begin, lineEnd - m_begin);
        m_bytesRead += pos + 1 - m_begin;
        m_begin = m_scan = pos + 1;
        return true;
      }
      m_scan = m_end;
    }
    if (m_eof || m_failed) {
      if (m_begin < m_end) {
        line = std::string_view(m_buffer.data() + m_begin, m_end - m_begin);
        m_bytesRead += m_end - m_begin;
        m_begin = m_scan = m_end;
        return true;
      }
      return false;
    }
    // Keep the unfinished line at the front, growing the buffer for long lines.
    if (m_begin > 0) {
      std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
      m_end -= m_begin;
      m_scan -= m_begin;
      m_begin = 0;
    }
    if (m_end == m_buffer.size()) m_buffer.resize(m_buffer.size() * 2);
    const ssize_t r = m_file.Read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (r < 0) {
      m_failed = true;
    } else if (r == 0) {
      m_eof = true;
    } else {
      m_end += static_cast<std::size_t>(r);
    }
  }
}

}  // namespace tarvik
