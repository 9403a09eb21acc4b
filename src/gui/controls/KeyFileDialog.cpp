/*
 * Asks for the path of a key file with one dialog set up for either opening or saving; the flag
 * picks its object name, accept mode and file mode.
 */
#include "gui/controls/KeyFileDialog.h"

#include <QFileDialog>

#include "core/config/SignatureKeyRules.h"

namespace tarvik {

namespace {

QString AskKeyFile(QWidget* parent, bool save) {
  QFileDialog dialog(parent);
  dialog.setObjectName(save ? "keyFileSaveDialog" : "keyFileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving may name a file that does not exist yet; opening needs an existing one.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("Key files (*.key)"));
  // The first character, the dot of ".key", is cut off to give the bare suffix.
  dialog.setDefaultSuffix(QString::fromStdString(std::string(kKeyFileExtension.substr(1))));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace

QString AskKeyFileToOpen(QWidget* parent) { return AskKeyFile(parent, false); }

QString AskKeyFileToSave(QWidget* parent) { return AskKeyFile(parent, true); }

}  // namespace tarvik
