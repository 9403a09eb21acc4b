#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/devicelink/ModemConnectDlgModel.h"
#include "gui/operations/LongRunDlgBase.h"

class QLabel;
class QProgressBar;

namespace tarvik {

// Shown while the logger's modem is dialed: the number, a moving bar and
// Cancel. A dial that ends without a connection leaves the dialog open with
// the failure and the number until the operator closes it.
class CModemConnectDlg : public CLongRunDlgBase {
  Q_OBJECT

 public:
  // `operation` dials (alone, or as part of opening the link); `connected`
  // tells, on the window's thread once it has returned, whether the modem
  // connected.
  CModemConnectDlg(std::unique_ptr<CLongRunOperation> operation, std::string phone, std::function<bool()> connected,
                   const CLocalization& localization, QWidget* parent = nullptr);

 protected:
  void Relabel() override;
  CLongRunDlgModel::EStep CancelRequestStep(CLongRunDlgModel::EStep busyDialogStep) override;
  CLongRunDlgModel::EStep WorkerFinishedStep(int result, CLongRunDlgModel::EStep busyDialogStep) override;

 private:
  void ShowModel();

  CModemConnectDlgModel m_model;
  std::function<bool()> m_connected;
  QLabel* m_text = nullptr;
  QProgressBar* m_animation = nullptr;
};

}  // namespace tarvik
