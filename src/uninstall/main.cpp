// Removes the installed configurator through the system's package manager.
// It takes no options and asks nothing: the package manager (and, for a user
// without rights, the system's authorization agent) does all the work. The
// exit status is 0 once the removal was requested, whatever its outcome.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

int main() {
  // A fixed command: nothing from the command line or the environment reaches it.
  char dpkg[] = "dpkg";
  char remove[] = "--remove";
  char package[] = TARVIK_PACKAGE_NAME;
  char pkexec[] = "pkexec";
  char* asRoot[] = {dpkg, remove, package, nullptr};
  char* asUser[] = {pkexec, dpkg, remove, package, nullptr};
  char** argv = ::geteuid() == 0 ? asRoot : asUser;

  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) == 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return 0;
}
