/*
 * Streams bytes to the sink with the signature spans cut out, keeping just a skip count and a flag
 * between calls. Feed takes the pieces in file order, and Finish must follow the last one, or a
 * closing ";" is lost.
 */
#include "core/archive/SignedMessageFilter.h"

#include <algorithm>
#include <cstring>

namespace tarvik {

void CSignedMessageFilter::Feed(const char* data, std::size_t size) {
  if (size == 0) return;
  std::size_t pos = 0;
  if (m_skip > 0) {
    pos = std::min(m_skip, size);
    m_skip -= pos;
    if (pos == size) return;
  }
  if (m_heldSemicolon) {
    m_heldSemicolon = false;
    if (data[pos] == '#') {
      // The span began with the held ";": 36 bytes of it are in this piece on.
      const std::size_t rest = kSpanLength - 1;
      if (size - pos <= rest) {
        m_skip = rest - (size - pos);
        return;
      }
      pos += rest;
    } else {
      m_sink(";", 1);
    }
  }
  std::size_t segment = pos;  // start of the bytes not yet passed on
  std::size_t search = pos;
  while (search < size) {
    const void* found = std::memchr(data + search, '#', size - search);
    if (!found) break;
    const std::size_t hash = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    // The first test keeps data[hash - 1] inside the piece and stops the last byte of a removed
    // span from serving as the ";" of a new one.
    if (hash > segment && data[hash - 1] == ';') {
      const std::size_t spanStart = hash - 1;
      if (spanStart > segment) m_sink(data + segment, spanStart - segment);
      if (size - spanStart <= kSpanLength) {
        m_skip = kSpanLength - (size - spanStart);
        return;
      }
      segment = search = spanStart + kSpanLength;
    } else {
      search = hash + 1;
    }
  }
  if (segment < size) {
    std::size_t end = size;
    if (data[size - 1] == ';') {
      m_heldSemicolon = true;
      --end;
    }
    if (end > segment) m_sink(data + segment, end - segment);
  }
}

void CSignedMessageFilter::Finish() {
  if (m_heldSemicolon) m_sink(";", 1);
  m_heldSemicolon = false;
  // A span cut short by the end of the file stays left out, and the next file starts fresh.
  m_skip = 0;
}

}  // namespace tarvik
