#include "gui/shell/WindowApp.h"

#include <QApplication>

#include "core/base/AppSettings.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "gui/shell/TarvikConfiguratorDlg.h"

namespace tarvik {

int RunWindowApp(CTarvikConfiguratorApp& app, int argc, char* argv[]) {
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tarvik"));
  // The window goes before the shared objects it holds references to.
  CTarvikConfiguratorDlg window(app, GetSettingsFilePath());
  window.show();
  return qtApp.exec();
}

}  // namespace tarvik
