#include "core/archive/LineReader.h"

#include <algorithm>
#include <cstring>

namespace tarvik {

// The buffer holds a whole line at the bound with its CR, and room to read
// at least its LF.
CLineReader::CLineReader(const CFileHandle& file, std::size_t chunkSize, std::size_t maxLineLength)
    : m_file(file), m_buffer(std::max(chunkSize, maxLineLength + 2)), m_maxLine(maxLineLength) {}

bool CLineReader::DeliverTooLong(std::string_view& line, std::size_t consumedUpTo) {
  m_bytesRead += consumedUpTo - m_begin;
  m_begin = m_scan = consumedUpTo;
  m_skipping = false;
  m_tooLong = true;
  ++m_longLines;
  line = {};
  return true;
}

bool CLineReader::Next(std::string_view& line) {
  m_tooLong = false;
  while (!m_stopped) {
    if (m_scan < m_end) {
      const void* nl = std::memchr(m_buffer.data() + m_scan, '\n', m_end - m_scan);
      if (nl) {
        const std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(nl) - m_buffer.data());
        if (m_skipping) return DeliverTooLong(line, pos + 1);
        std::size_t lineEnd = pos;
        if (lineEnd > m_begin && m_buffer[lineEnd - 1] == '\r') --lineEnd;
        if (lineEnd - m_begin > m_maxLine) return DeliverTooLong(line, pos + 1);
        line = std::string_view(m_buffer.data() + m_begin, lineEnd - m_begin);
        m_bytesRead += pos + 1 - m_begin;
        m_begin = m_scan = pos + 1;
        return true;
      }
      m_scan = m_end;
    }
    if (m_eof || m_failed) {
      if (m_skipping) return DeliverTooLong(line, m_end);
      if (m_begin < m_end) {
        if (m_end - m_begin > m_maxLine) return DeliverTooLong(line, m_end);
        line = std::string_view(m_buffer.data() + m_begin, m_end - m_begin);
        m_bytesRead += m_end - m_begin;
        m_begin = m_scan = m_end;
        return true;
      }
      return false;
    }
    // No LF among the bytes held. Past the bound plus a CR, the line is over
    // the bound whatever follows: from here on its bytes are dropped.
    if (!m_skipping && m_end - m_begin > m_maxLine + 1) m_skipping = true;
    if (m_skipping) {
      m_bytesRead += m_end - m_begin;
      m_begin = m_scan = m_end = 0;
      if (m_stop && m_stop()) {
        m_stopped = true;
        break;
      }
    } else if (m_begin > 0) {
      // Keep the unfinished line at the front.
      std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
      m_end -= m_begin;
      m_scan -= m_begin;
      m_begin = 0;
    }
    const ssize_t r = m_file.Read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (r < 0) {
      m_failed = true;
    } else if (r == 0) {
      m_eof = true;
    } else {
      m_end += static_cast<std::size_t>(r);
    }
  }
  return false;
}

}  // namespace tarvik
