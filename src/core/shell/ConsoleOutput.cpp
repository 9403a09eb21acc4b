#include "shell/ConsoleOutput.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <vector>

#include "shell/XML.h"

namespace tarvik {

namespace {
bool NeedsNoConversion(const std::string& charset) {
  return charset.empty() || EqualsNoCase(charset, "UTF-8") || EqualsNoCase(charset, "utf8") ||
         EqualsNoCase(charset, "ANSI_X3.4-1968") || EqualsNoCase(charset, "ASCII");
}
}  // namespace

CStdConsoleOutput::CStdConsoleOutput(std::FILE* stream) : m_stream(stream) {
  const char* codeset = ::nl_langinfo(CODESET);
  const std::string charset = codeset ? codeset : "";
  if (!NeedsNoConversion(charset)) m_charset = charset;
}

std::string CStdConsoleOutput::Convert(std::string_view utf8, const std::string& charset) {
  if (NeedsNoConversion(charset)) return std::string(utf8);
  iconv_t cd = ::iconv_open(charset.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
  std::string out;
  std::vector<char> buffer(utf8.size() * 4 + 16);
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  while (inLeft > 0) {
    char* o = buffer.data();
    std::size_t outLeft = buffer.size();
    const std::size_t r = ::iconv(cd, &in, &inLeft, &o, &outLeft);
    out.append(buffer.data(), static_cast<std::size_t>(o - buffer.data()));
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // A character the set lacks, or a broken sequence: one "?" for it.
    out += '?';
    std::size_t skip = 1;
    const auto lead = static_cast<unsigned char>(*in);
    if (errno == EILSEQ && lead >= 0xC0) {
      skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      for (std::size_t k = 1; k < skip; ++k) {
        if (k >= inLeft || (static_cast<unsigned char>(in[k]) & 0xC0) != 0x80) {
          skip = k;
          break;
        }
      }
    }
    skip = std::min(skip, inLeft);
    in += skip;
    inLeft -= skip;
  }
  ::iconv_close(cd);
  return out;
}

void CStdConsoleOutput::Write(std::string_view text) {
  std::lock_guard lock(m_lock);
  const std::string converted = m_charset.empty() ? std::string(text) : Convert(text, m_charset);
  std::fwrite(converted.data(), 1, converted.size(), m_stream);
  std::fflush(m_stream);
}

void CStdConsoleOutput::Flush() {
  std::lock_guard lock(m_lock);
  std::fflush(m_stream);
}

}  // namespace tarvik
