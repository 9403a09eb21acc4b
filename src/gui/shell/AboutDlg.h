#pragma once

#include <QDialog>

namespace tarvik {

class CLocalization;

// "About": program name and version.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(const CLocalization& localization, QWidget* parent = nullptr);
};

}  // namespace tarvik
