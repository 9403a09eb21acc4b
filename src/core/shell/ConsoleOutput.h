#pragma once

#include <unistd.h>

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
//
// Texts go straight to the descriptor, unbuffered. Output is a courtesy to
// whoever watches the run: once a write fails (a closed descriptor, a pipe
// whose reader went away, a full disk) everything printed afterwards is
// dropped, and the run goes on as if it had been shown. SIGPIPE must be
// ignored by the process (see PrepareStandardStreams) for a broken pipe to
// show here as a failed write.
class CStdConsoleOutput : public IConsoleOutput {
 public:
  // `fd` stays open and belongs to the caller.
  explicit CStdConsoleOutput(int fd = STDOUT_FILENO);
  void Write(std::string_view text) override;

  // True after a write failed: nothing more is written.
  bool Failed() const;

  // The conversion Write applies, for a given character set name.
  static std::string Convert(std::string_view utf8, const std::string& charset);

 private:
  void WriteAll(std::string_view data);

  const int m_fd;
  std::string m_charset;  // empty: written as it is
  mutable std::mutex m_lock;
  bool m_failed = false;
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
