/*
 * A console run goes through parsing, option checks and synchronization in that order, and one
 * CConsoleRun carries the exit status throughout. SIGINT and SIGTERM are caught only around the
 * synchronization. Their handler reaches the run's cancel event through a global pointer.
 */
#include "core/shell/ConsoleApp.h"

#include <csignal>
#include <memory>

#include "core/base/CancelEvent.h"
#include "core/shell/ConsoleOutput.h"
#include "core/shell/ConsoleRun.h"
#include "core/shell/TarvikConfiguratorApp.h"

namespace tarvik {

namespace {

// Set by Ctrl+C and SIGTERM: writing to an eventfd is safe in a signal handler.
CCancelEvent* g_interrupt = nullptr;

extern "C" void OnInterrupt(int) {
  if (g_interrupt) g_interrupt->Set();
}

}  // namespace

int RunConsoleApp(CTarvikConfiguratorApp& app, const std::vector<std::string>& args) {
  CStdConsoleOutput out;
  CConsoleRun run(app.Settings(), app.Localization(), out);
  // True from parsing means the run is already over, so the options are then not checked.
  if (run.ParseCommandLine(args) || !run.CheckOptions()) return run.ExitStatus();
  auto interrupt = std::make_unique<CCancelEvent>();
  g_interrupt = interrupt.get();
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  run.RunSynchronization(app.Link(), *interrupt);
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  // Cleared once the default handling is back and before the event is destroyed on return.
  g_interrupt = nullptr;
  return run.ExitStatus();
}

}  // namespace tarvik
