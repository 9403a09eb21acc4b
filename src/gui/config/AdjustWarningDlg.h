#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tarvik {

class CLocalization;

// Asks before the current inputs are adjusted: a red warning, the
// consequences, and a box the operator must tick before OK can be pressed.
class CAdjustWarningDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAdjustWarningDlg(const CLocalization& localization, QWidget* parent = nullptr);

  // Whether the operator confirmed: the box was ticked when OK was pressed.
  bool Confirmed() const { return m_confirmed; }

  // Shows the dialog; true when it ended confirmed.
  bool Ask();

 protected:
  void reject() override;

 private:
  QCheckBox* m_confirm = nullptr;
  QPushButton* m_ok = nullptr;
  bool m_confirmed = false;
};

}  // namespace tarvik
