#include "shell/WindowApp.h"

#include <QApplication>

#include "shell/AppSettings.h"
#include "shell/ConsoleApp.h"
#include "shell/Localization.h"
#include "shell/TarvikConfiguratorDlg.h"

namespace tarvik {

int RunWindowApp(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tarvik"));
  LoadStartupSettings();
  int status = 0;
  {
    CTarvikConfiguratorDlg window(GetAppSettings(), GetLocalization(), GetSettingsFilePath());
    window.show();
    status = app.exec();
  }
  ReleaseSharedObjects();
  return status;
}

}  // namespace tarvik
