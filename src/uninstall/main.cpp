// Removes the installed configurator through the system's package manager.
// It takes no options and asks nothing: the package manager (and, for a user
// without rights, the system's authorization agent) does all the work. The
// exit status is 0 once the removal was requested, whatever its outcome.
// When the package manager says the package is not installed, there is
// nothing to remove: the program ends at once, prints nothing and asks for
// no password.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

extern char** environ;

namespace {

// The exit status of a child, or -1 when it did not exit normally.
int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the package manager knows the package as absent: never installed
// (its query ends with 1) or removed with only its configuration left. Any
// other answer, or a query that cannot run, leaves the decision to the
// removal itself.
bool KnownAbsent() {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char query[] = "dpkg-query";
  char show[] = "--show";
  char format[] = "--showformat=${Status}";
  char package[] = TARVIK_PACKAGE_NAME;
  char* argv[] = {query, show, format, package, nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, query, &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string status;
  if (spawned == 0) {
    char buffer[256];
    for (;;) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n > 0) {
        status.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
  }
  ::close(out[0]);
  if (spawned != 0) return false;
  switch (WaitFor(pid)) {
    case 0: {
      // "want flag state", such as "install ok installed" or "deinstall ok config-files".
      const std::string state = status.substr(status.find_last_of(' ') + 1);
      return state == "not-installed" || state == "config-files";
    }
    case 1:
      return true;
    default:
      return false;
  }
}

}  // namespace

int main() {
  if (KnownAbsent()) return 0;

  // A fixed command: nothing from the command line or the environment reaches it.
  char dpkg[] = "dpkg";
  char remove[] = "--remove";
  char package[] = TARVIK_PACKAGE_NAME;
  char pkexec[] = "pkexec";
  char* asRoot[] = {dpkg, remove, package, nullptr};
  char* asUser[] = {pkexec, dpkg, remove, package, nullptr};
  char** argv = ::geteuid() == 0 ? asRoot : asUser;

  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) == 0) WaitFor(pid);
  return 0;
}
