// Standard output as the console run uses it: whatever the descriptor does,
// a write returns, and once one failed the rest is dropped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include "RandomBytes.h"
#include "core/shell/ConsoleOutput.h"
#include "core/shell/StandardStreams.h"

using namespace tarvik;

namespace {

// SIGPIPE ignored for the test's duration, as the program's main does.
struct SIgnoreBrokenPipes {
  struct sigaction old {};
  SIgnoreBrokenPipes() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
  }
  ~SIgnoreBrokenPipes() { ::sigaction(SIGPIPE, &old, nullptr); }
};

struct SPipe {
  int read = -1;
  int write = -1;
  SPipe() {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    read = fds[0];
    write = fds[1];
  }
  ~SPipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
  std::string ReadAll() const {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(read, buffer, sizeof buffer)) != 0;) {
      if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
      if (n < 0 && errno != EINTR) break;
    }
    return text;
  }
};

}  // namespace

TEST(ConsoleOutput, EverythingReachesAReader) {
  // Larger than a pipe holds, so that the writes are partial; once with a
  // descriptor in non-blocking mode, which a shell can leave behind.
  const std::string text = RandomBytes(1 << 20, 3);
  for (const bool nonBlocking : {false, true}) {
    SPipe pipe;
    if (nonBlocking) ::fcntl(pipe.write, F_SETFL, ::fcntl(pipe.write, F_GETFL) | O_NONBLOCK);
    std::string received;
    std::thread reader([&] { received = pipe.ReadAll(); });
    {
      CStdConsoleOutput out(pipe.write);
      out.Write("first\n");
      out.Write(text);
      out.Flush();
      EXPECT_FALSE(out.Failed()) << nonBlocking;
    }
    pipe.CloseWrite();
    reader.join();
    EXPECT_TRUE(received == "first\n" + text) << nonBlocking << ": " << received.size() << " bytes";
  }
}

TEST(ConsoleOutput, WhatCannotBeWrittenIsDropped) {
  SIgnoreBrokenPipes ignore;
  const std::string big = RandomBytes(1 << 20, 5);
  struct Case {
    const char* name;
    // Returns the descriptor to write to; `file` is closed after the case.
    std::function<int(SPipe&, int& file)> open;
  };
  const Case cases[] = {
      {"reader gone",
       [](SPipe& p, int&) {
         p.CloseRead();
         return p.write;
       }},
      {"full disk", [](SPipe&, int& file) { return file = ::open("/dev/full", O_WRONLY); }},
      {"closed descriptor",
       [](SPipe& p, int&) {
         const int fd = p.write;
         p.CloseWrite();
         return fd;
       }},
      {"read-only descriptor", [](SPipe& p, int&) { return p.read; }},
  };
  for (const auto& c : cases) {
    SPipe pipe;
    int file = -1;
    const int fd = c.open(pipe, file);
    {
      CStdConsoleOutput out(fd);
      out.Write("Проверка параметров\n");
      EXPECT_TRUE(out.Failed()) << c.name;
      // Later texts, big or small, return at once and go nowhere.
      out.Write(big);
      out.Write(" 87%\b\b\b\b");
      out.Flush();
      EXPECT_TRUE(out.Failed()) << c.name;
    }
    if (file >= 0) ::close(file);
  }
}

TEST(ConsoleOutput, ReaderLeavingHalfWayEndsTheOutput) {
  SIgnoreBrokenPipes ignore;
  SPipe pipe;
  // The reader takes a little and goes while the writer waits on a full pipe.
  std::thread reader([&pipe] {
    char buffer[100];
    [[maybe_unused]] const auto n = ::read(pipe.read, buffer, sizeof buffer);
    pipe.CloseRead();
  });
  CStdConsoleOutput out(pipe.write);
  out.Write(RandomBytes(1 << 20, 9));
  reader.join();
  EXPECT_TRUE(out.Failed());
  out.Write("100%\n");
  EXPECT_TRUE(out.Failed());
}

// In a child process, as the program starts: with descriptors 0, 1 and 2
// closed, they are opened on /dev/null, later descriptors come after them,
// and a broken pipe does not end the process.
TEST(ConsoleOutput, StandardStreamsArePreparedAtStart) {
  for (const int closedMask : {0b111, 0b010, 0b101, 0b000}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      struct stat null {};
      struct stat before[3]{};
      if (::stat("/dev/null", &null) != 0) ::_exit(10);
      for (int fd = 0; fd <= 2; ++fd) {
        if (closedMask & (1 << fd)) {
          ::close(fd);
        } else if (::fstat(fd, &before[fd]) != 0) {
          ::_exit(11);
        }
      }
      if (!PrepareStandardStreams()) ::_exit(12);
      for (int fd = 0; fd <= 2; ++fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) ::_exit(13);
        // A closed one is /dev/null now; an open one is left as it was.
        const struct stat& expected = (closedMask & (1 << fd)) ? null : before[fd];
        if (st.st_rdev != expected.st_rdev || st.st_ino != expected.st_ino || st.st_dev != expected.st_dev) {
          ::_exit(14 + fd);
        }
      }
      int fds[2];
      if (::pipe(fds) != 0 || fds[0] <= 2 || fds[1] <= 2) ::_exit(18);
      ::close(fds[0]);
      if (::write(fds[1], "x", 1) != -1 || errno != EPIPE) ::_exit(19);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << closedMask << " signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << closedMask;
  }
}
