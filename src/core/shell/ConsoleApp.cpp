#include "shell/ConsoleApp.h"

#include <iostream>

#include "shell/AppSettings.h"
#include "shell/ConsoleOutput.h"
#include "shell/ConsoleRun.h"
#include "shell/Localization.h"

namespace tarvik {

void LoadStartupSettings() {
  SAppSettings& settings = GetAppSettings();
  ReadSettingsFile(settings, GetSettingsFilePath());
  // A stored name that matches no language file leaves the built-in texts.
  GetLocalization().SetLanguage(settings.language);
}

void ReleaseSharedObjects() {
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
      // Opening the link and the synchronization itself are not part of this
      // build yet: the checks passed, but nothing was synchronized.
      std::cerr << "tarvik: the synchronization is not available in this build\n";
      status = kExitFailed;
    }
  }
  ReleaseSharedObjects();
  return status;
}

}  // namespace tarvik
