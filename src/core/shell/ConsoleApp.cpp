#include "shell/ConsoleApp.h"

#include <csignal>
#include <memory>

#include "devicelink/ModBusHelper.h"
#include "operations/CancelEvent.h"
#include "shell/AppSettings.h"
#include "shell/ConsoleOutput.h"
#include "shell/ConsoleRun.h"
#include "shell/Localization.h"

namespace tarvik {

namespace {

// Set by Ctrl+C and SIGTERM: writing to an eventfd is safe in a signal handler.
CCancelEvent* g_interrupt = nullptr;

extern "C" void OnInterrupt(int) {
  if (g_interrupt) g_interrupt->Set();
}

}  // namespace

void LoadStartupSettings() {
  SAppSettings& settings = GetAppSettings();
  ReadSettingsFile(settings, GetSettingsFilePath());
  // A stored name that matches no language file leaves the built-in texts.
  GetLocalization().SetLanguage(settings.language);
}

void ReleaseSharedObjects() {
  CModBusHelper::ReleaseInstance();
  ReleaseLocalization();
  ReleaseAppSettings();
}

int RunConsoleApp(const std::vector<std::string>& args) {
  LoadStartupSettings();
  CStdConsoleOutput out;
  int status = kExitCompleted;
  {
    CConsoleRun run(GetAppSettings(), GetLocalization(), out);
    if (run.ParseCommandLine(args)) {
      status = run.ExitStatus();
    } else if (!run.CheckOptions()) {
      status = run.ExitStatus();
    } else {
      auto interrupt = std::make_unique<CCancelEvent>();
      g_interrupt = interrupt.get();
      struct sigaction action {};
      action.sa_handler = OnInterrupt;
      ::sigemptyset(&action.sa_mask);
      ::sigaction(SIGINT, &action, nullptr);
      ::sigaction(SIGTERM, &action, nullptr);
      run.RunSynchronization(CModBusHelper::GetInstance(), *interrupt);
      status = run.ExitStatus();
      ::signal(SIGINT, SIG_DFL);
      ::signal(SIGTERM, SIG_DFL);
      g_interrupt = nullptr;
    }
  }
  ReleaseSharedObjects();
  return status;
}

}  // namespace tarvik
