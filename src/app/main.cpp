// The configurator: an empty command line opens the window, any other runs the
// console tool. The console path never creates a Qt application object.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/AppSettings.h"
#include "core/shell/ConsoleApp.h"
#include "core/base/Localization.h"
#include "core/shell/StandardStreams.h"
#include "core/shell/TarvikConfiguratorApp.h"

#ifdef TARVIK_WITH_GUI
#include "gui/shell/WindowApp.h"
#endif

int main(int argc, char* argv[]) {
  // First of all: a closed standard output must not be taken over by the
  // first descriptor the program opens, and a reader that goes away must not
  // end the run.
  tarvik::PrepareStandardStreams();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) {
    std::setlocale(LC_CTYPE, "");
  } else {
#ifdef TARVIK_WITH_GUI
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
      std::fputs("tarvik: no display to open the window on; \"tarvik --help\" shows the console tool\n", stderr);
      return 1;
    }
#else
    args = {"--help"};
#endif
  }
  // The shared objects live for the whole run and are released in their
  // order when `app` goes.
  tarvik::CTarvikConfiguratorApp app(tarvik::CLocalization::DefaultFolder());
  app.LoadStartupSettings(tarvik::GetSettingsFilePath());
#ifdef TARVIK_WITH_GUI
  if (args.empty()) return tarvik::RunWindowApp(app, argc, argv);
#endif
  return tarvik::RunConsoleApp(app, args);
}
