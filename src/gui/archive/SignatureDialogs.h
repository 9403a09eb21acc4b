#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "core/archive/SignCheckResult.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tarvik {

class CLocalization;

// Asks for the key of a signature check: a password field of at most 32
// characters that turns typed letters into upper case, "..." beside it to
// load a key file, OK and Cancel. OK takes the field's text as it is.
class CDigitalSignatureCheckInputDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CDigitalSignatureCheckInputDlg(const CLocalization& localization, QWidget* parent = nullptr);

  void Relabel();
  // The key text, once the dialog was accepted.
  std::string KeyText() const;

  QLineEdit* KeyEdit() const { return m_key; }
  QPushButton* LoadButton() const { return m_load; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  void OnKeyEdited();
  void LoadKeyFile();

  const CLocalization& m_localization;
  QLabel* m_label = nullptr;
  QLineEdit* m_key = nullptr;
  QPushButton* m_load = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

// Shows what a signature check found: one row per file, the file's path and
// its status text, the rows in the order of their paths; OK closes.
class CDigitalSignatureCheckOutputDlg : public QDialog {
  Q_OBJECT

 public:
  CDigitalSignatureCheckOutputDlg(const CLocalization& localization, std::vector<SSignCheckResult> results,
                                  QWidget* parent = nullptr);

  // The caption, the column titles, the status texts and OK in the active
  // language.
  void Relabel();

  QTableWidget* List() const { return m_list; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  const CLocalization& m_localization;
  std::vector<SSignCheckResult> m_results;
  std::vector<int> m_columnWidths;  // as made, for this display and font
  QTableWidget* m_list = nullptr;
  QPushButton* m_ok = nullptr;
};

}  // namespace tarvik
