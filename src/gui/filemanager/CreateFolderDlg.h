#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace tarvik {

class CLocalization;

// Asks for the name of a new folder. OK takes only a name of ASCII letters,
// digits and underscores; any other keeps the dialog open after a warning.
class CCreateFolderDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CCreateFolderDlg(const CLocalization& localization, QWidget* parent = nullptr);

  void Relabel();
  // The name entered, once the dialog was accepted.
  std::string FolderName() const;

  QLineEdit* NameEdit() const { return m_name; }
  QPushButton* OkButton() const { return m_ok; }

 public slots:
  void accept() override;

 private:
  const CLocalization& m_localization;
  QLineEdit* m_name = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

}  // namespace tarvik
