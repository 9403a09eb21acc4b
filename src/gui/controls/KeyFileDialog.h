#pragma once

#include <QString>

class QWidget;

namespace tarvik {

// The file dialogs of signature key files (".key"): the toolkit's own, the
// same on every desktop and named for window tests ("keyFileDialog",
// "keyFileSaveDialog"). The chosen path; empty when cancelled.
QString AskKeyFileToOpen(QWidget* parent);
QString AskKeyFileToSave(QWidget* parent);

}  // namespace tarvik
