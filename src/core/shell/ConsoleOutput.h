#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace tarvik {

// Where the console run prints. Texts are UTF-8 inside the program; the
// standard output gets them in the locale's character set.
class IConsoleOutput {
 public:
  virtual ~IConsoleOutput() = default;
  virtual void Write(std::string_view text) = 0;
  virtual void Flush() {}
};

// Standard output. When the locale's character set is neither UTF-8 nor plain
// ASCII (the C locale, where terminals are UTF-8 in practice), texts are
// converted to it; characters it lacks become "?".
class CStdConsoleOutput : public IConsoleOutput {
 public:
  explicit CStdConsoleOutput(std::FILE* stream = stdout);
  void Write(std::string_view text) override;
  void Flush() override;

  // The conversion Write applies, for a given character set name.
  static std::string Convert(std::string_view utf8, const std::string& charset);

 private:
  std::FILE* m_stream;
  std::string m_charset;  // empty: written as it is
  std::mutex m_lock;
};

// Collects everything printed (tests, and callers that print later).
class CStringConsoleOutput : public IConsoleOutput {
 public:
  void Write(std::string_view text) override {
    std::lock_guard lock(m_lock);
    m_text.append(text);
  }
  std::string Text() const {
    std::lock_guard lock(m_lock);
    return m_text;
  }

 private:
  mutable std::mutex m_lock;
  std::string m_text;
};

}  // namespace tarvik
