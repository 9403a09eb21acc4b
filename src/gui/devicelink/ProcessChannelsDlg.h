#pragma once

#include <memory>

#include "core/devicelink/ProcessChannelsDlgModel.h"
#include "gui/operations/LongRunDlgBase.h"

class QLabel;
class QProgressBar;

namespace tarvik {

class CProcessArciveChannelsOperation;

// The progress of a channel list read from or written to the logger: which
// channel is at hand and how many are done, with Cancel.
class CProcessChannelsDlg : public CLongRunDlgBase {
  Q_OBJECT

 public:
  CProcessChannelsDlg(std::unique_ptr<CProcessArciveChannelsOperation> operation, const CLocalization& localization,
                      QWidget* parent = nullptr);
  ~CProcessChannelsDlg() override;

  CProcessArciveChannelsOperation& ChannelOperation();

 protected:
  void Relabel() override;

 private:
  void ItemStarting(int channel);
  void ItemFinished(int index);

  CProcessChannelsDlgModel m_model;
  CSubscription m_itemStarting;
  CSubscription m_itemFinished;
  QLabel* m_text = nullptr;
  QProgressBar* m_bar = nullptr;
};

}  // namespace tarvik
