#pragma once

#include "gui/operations/LongRunDlgBase.h"

class QProgressBar;
class QTimer;

namespace tarvik {

// The generic busy dialog: a bar that moves while the work goes on (it shows
// activity, not how far the work is) and Cancel.
class CLongRunDlg : public CLongRunDlgBase {
  Q_OBJECT

 public:
  CLongRunDlg(std::unique_ptr<CLongRunOperation> operation, const CLocalization& localization,
              QWidget* parent = nullptr);

 private:
  void Tick();

  QProgressBar* m_bar = nullptr;
  QTimer* m_timer = nullptr;
};

}  // namespace tarvik
