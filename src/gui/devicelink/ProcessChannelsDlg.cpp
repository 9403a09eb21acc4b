/*
 * Shows which channel of a list is being handled and how far the list has come. The operation's
 * two signals are subscribed in the constructor and arrive through OnWindowThread() as queued
 * calls; each updates m_model first, and the widget then shows what the model gives.
 */
#include "gui/devicelink/ProcessChannelsDlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/devicelink/DeviceRequest.h"
#include "core/devicelink/ProcessArciveChannelsOperation.h"
#include "gui/controls/WindowThread.h"

namespace tarvik {

namespace {

// The list is either records or plain numbers, depending on the request; an input of another kind
// counts as 0 items. Three records give 3.
int ListSize(const CProcessArciveChannelsOperation& operation) {
  const auto& input = operation.Request().input;
  if (const auto* records = std::get_if<std::vector<SIndividualArchiveParameters>>(&input))
    return static_cast<int>(records->size());
  if (const auto* numbers = std::get_if<std::vector<int>>(&input)) return static_cast<int>(numbers->size());
  return 0;
}

}  // namespace

// The base is built first and holds the operation, so ChannelOperation() can already be used to
// set up m_model.
CProcessChannelsDlg::CProcessChannelsDlg(std::unique_ptr<CProcessArciveChannelsOperation> operation,
                                         const CLocalization& localization, QWidget* parent)
    : CLongRunDlgBase(std::move(operation), localization, parent),
      m_model(localization, ChannelOperation().IsWrite(), ListSize(ChannelOperation())) {
  setObjectName("channelsDialog");
  // The worker's reports reach the dialog as queued calls; the dialog
  // outlives the worker, which it joins before it goes.
  m_itemStarting =
      Operation().ItemStarting().Subscribe(OnWindowThread(this, [this](int channel, int) { ItemStarting(channel); }));
  // The finished signal is read by its second argument, the index, while the starting one is read
  // by its first, the channel.
  m_itemFinished =
      Operation().ItemFinished().Subscribe(OnWindowThread(this, [this](int, int index) { ItemFinished(index); }));
  m_text = new QLabel(this);
  m_text->setObjectName("channelText");
  m_bar = new QProgressBar(this);
  m_bar->setObjectName("progressBar");
  m_bar->setRange(0, m_model.RangeMaximum());
  m_bar->setValue(0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_text);
  layout->addWidget(m_bar);
  AddCancelRow(layout);
  setMinimumWidth(420);
  Relabel();
}

CProcessChannelsDlg::~CProcessChannelsDlg() {
  // The worker goes before the subscriptions it reports through.
  StopWorker();
}

CProcessArciveChannelsOperation& CProcessChannelsDlg::ChannelOperation() {
  // The constructor accepts no other operation type, so the cast holds.
  return static_cast<CProcessArciveChannelsOperation&>(Operation());
}

void CProcessChannelsDlg::Relabel() {
  CLongRunDlgBase::Relabel();
  setWindowTitle(QString::fromStdString(m_model.Caption()));
}

void CProcessChannelsDlg::ItemStarting(int channel) {
  m_model.OnItemStarting(channel);
  m_text->setText(QString::fromStdString(m_model.Text()));
}

void CProcessChannelsDlg::ItemFinished(int index) {
  m_model.OnItemFinished(index);
  m_bar->setValue(m_model.Position());
}

}  // namespace tarvik
