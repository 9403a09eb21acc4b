#include "core/archive/LineWriter.h"

namespace tarvik {

CLineWriter::CLineWriter(const CFileHandle& file, std::size_t bufferSize) : m_file(file), m_limit(bufferSize) {
  m_buffer.reserve(bufferSize + 2);
}

CLineWriter::~CLineWriter() { Flush(); }

void CLineWriter::WriteLine(std::string_view line) {
  if (m_buffer.size() + line.size() + 2 > m_limit) {
    Flush();
    if (line.size() + 2 > m_limit) {
      if (!m_failed && !m_file.WriteAll(line.data(), line.size())) m_failed = true;
      line = {};
    }
  }
  m_buffer.append(line);
  m_buffer.append("\r\n");
}

bool CLineWriter::Flush() {
  if (!m_buffer.empty()) {
    if (!m_failed && !m_file.WriteAll(m_buffer.data(), m_buffer.size())) m_failed = true;
    m_buffer.clear();
  }
  return !m_failed;
}

}  // namespace tarvik
