#include "core/shell/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tarvik {

namespace {

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

// Opens /dev/null as exactly `fd`, which is closed.
bool OpenNullAs(int fd) {
  int null = -1;
  do {
    null = ::open("/dev/null", O_RDWR);
  } while (null < 0 && errno == EINTR);
  if (null < 0) return false;
  if (null == fd) return true;
  // The lowest free descriptor is `fd` when those below it are open; should
  // it not be, the descriptor is moved there.
  const bool moved = ::dup2(null, fd) == fd;
  ::close(null);
  return moved;
}

}  // namespace

bool PrepareStandardStreams() {
  bool ok = true;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (!IsOpen(fd) && !OpenNullAs(fd)) ok = false;
  }
  std::signal(SIGPIPE, SIG_IGN);
  return ok;
}

}  // namespace tarvik
