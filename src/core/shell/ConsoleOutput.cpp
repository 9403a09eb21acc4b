/*
 * Text is written to a descriptor in the character set of the locale, which is looked up once, at
 * construction. Write converts the text if needed and hands it to WriteAll, which loops until
 * every byte is taken or an error ends it. The lock covers both the failure flag and the whole
 * write, so texts from several threads do not mix.
 */
#include "core/shell/ConsoleOutput.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/Charset.h"
#include "core/base/XML.h"

namespace tarvik {

namespace {
bool NeedsNoConversion(const std::string& charset) {
  return charset.empty() || EqualsNoCase(charset, "UTF-8") || EqualsNoCase(charset, "utf8") ||
         EqualsNoCase(charset, "ANSI_X3.4-1968") || EqualsNoCase(charset, "ASCII");
}
}  // namespace

CStdConsoleOutput::CStdConsoleOutput(int fd) : m_fd(fd) {
  // Answers for the locale in force now; a later setlocale does not change this object.
  const char* codeset = ::nl_langinfo(CODESET);
  const std::string charset = codeset ? codeset : "";
  if (!NeedsNoConversion(charset)) m_charset = charset;
}

std::string CStdConsoleOutput::Convert(std::string_view utf8, const std::string& charset) {
  if (NeedsNoConversion(charset)) return std::string(utf8);
  return ConvertCharset(utf8, charset.c_str(), "UTF-8");
}

void CStdConsoleOutput::Write(std::string_view text) {
  std::lock_guard lock(m_lock);
  if (m_failed || text.empty()) return;
  if (m_charset.empty()) {
    WriteAll(text);
  } else {
    WriteAll(Convert(text, m_charset));
  }
}

bool CStdConsoleOutput::Failed() const {
  std::lock_guard lock(m_lock);
  return m_failed;
}

// Called with m_lock held. A write may take only part: of 10 bytes with 6 taken, the next pass
// sends the remaining 4.
void CStdConsoleOutput::WriteAll(std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(m_fd, data.data(), data.size());
    if (written > 0) {
      data.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor in non-blocking mode (shared with the shell that
      // started us): wait until it takes more, as a blocking one would.
      pollfd pfd{m_fd, POLLOUT, 0};
      // If the descriptor reports an error instead of room, the next write returns it.
      if (::poll(&pfd, 1, -1) >= 0 || errno == EINTR) continue;
    }
    // Anything else will not get better by trying again.
    m_failed = true;
    return;
  }
}

}  // namespace tarvik
