#include "shell/ConsoleOutput.h"

#include <langinfo.h>

#include "shell/Charset.h"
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
  return ConvertCharset(utf8, charset.c_str(), "UTF-8");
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
