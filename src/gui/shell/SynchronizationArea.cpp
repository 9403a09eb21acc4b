#include "gui/shell/SynchronizationArea.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/operations/CopyFilesDialogModel.h"
#include "core/shell/SynchronizationController.h"
#include "core/shell/SynchronizationEndMessage.h"
#include "gui/controls/WindowThread.h"
#include "gui/operations/CopyProgressView.h"
#include "gui/shell/TestMessageBox.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr int kSchedulerMs = 1000;

}  // namespace

// The copy dialog of a run in the foreground. The run is the controller's:
// the dialog only reads its progress, and Cancel asks the controller to stop
// it; the dialog closes when the run has ended. It does not hold up the
// window, as the run does not need the operator.
class CSynchronizationArea::CForegroundDialog : public QDialog {
 public:
  CForegroundDialog(CSynchronizationController& controller, const CLocalization& localization, QWidget* parent)
      : QDialog(parent), m_controller(controller) {
    setObjectName("synchronizationCopyDialog");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAttribute(Qt::WA_DeleteOnClose);
    m_view = new CCopyProgressView(localization, this);
    m_view->setObjectName("copyProgress");
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName("cancelButton");
    m_cancel->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_cancel);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(row);
    setMinimumWidth(480);
    connect(m_cancel, &QPushButton::clicked, this, &CForegroundDialog::reject);
    auto* timer = new QTimer(this);
    timer->setInterval(CCopyFilesDialogModel::kTickMs);
    connect(timer, &QTimer::timeout, this, &CForegroundDialog::Tick);
    timer->start();
    Relabel(localization);
  }

  void Relabel(const CLocalization& localization) {
    setWindowTitle(Q(m_view->Model().Caption()));
    m_cancel->setText(Q(CLongRunDlgModel::CancelText(localization)));
    m_view->Relabel();
  }
  void TotalKnown(std::uint64_t total) {
    m_view->TotalKnown(total);
    Tick();
  }
  // The run has ended: the dialog goes.
  void RunEnded() {
    m_ended = true;
    close();
  }

  // Cancel, Escape and the close box stop the run; the dialog stays until
  // it has ended.
  void reject() override {
    if (m_ended) {
      QDialog::reject();
      return;
    }
    m_cancel->setEnabled(false);
    m_controller.CancelRun();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (!m_ended) {
      event->ignore();
      reject();
      return;
    }
    QDialog::closeEvent(event);
  }

 private:
  void Tick() {
    if (const CCopyFilesFoldersOperation* operation = m_controller.RunningOperation()) {
      m_view->Tick(operation->ProgressSnapshot());
    }
  }

  CSynchronizationController& m_controller;
  CCopyProgressView* m_view = nullptr;
  QPushButton* m_cancel = nullptr;
  bool m_ended = false;
};

CSynchronizationArea::CSynchronizationArea(CModBusHelper& link, const SAppSettings& settings,
                                           const CLocalization& localization, QWidget* parent)
    : QWidget(parent), m_localization(localization) {
  setObjectName("synchronizationBlock");
  SSynchronizationServices services;
  // Called on the synchronization thread: the call reaches this object's
  // thread as a queued call, and is dropped once the object is gone.
  services.postToMainThread = OnWindowThread(this, [](const std::function<void()>& call) { call(); });
  // Until it follows a session, no run starts.
  services.isLinkStarted = [] { return false; };
  services.runInForeground = [showForeground = OnWindowThread(this, [this] { ShowForeground(); })](
                                 CCopyFilesFoldersOperation& operation, CCancelEvent& cancel) {
    showForeground();
    return operation.Run(&cancel);
  };
  m_controller = std::make_unique<CSynchronizationController>(link, settings, localization, std::move(services));

  m_group = new QGroupBox(this);
  m_group->setObjectName("synchronizationGroup");
  m_status = new QLabel(m_group);
  m_status->setObjectName("synchronizationStatus");
  m_status->setTextFormat(Qt::PlainText);
  m_status->setWordWrap(true);
  m_bar = new QProgressBar(m_group);
  m_bar->setObjectName("synchronizationProgress");
  m_bar->setTextVisible(false);
  m_cancel = new QPushButton(m_group);
  m_cancel->setObjectName("synchronizationCancelButton");
  auto* groupLayout = new QVBoxLayout(m_group);
  groupLayout->addWidget(m_status);
  groupLayout->addWidget(m_bar);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(m_cancel);
  groupLayout->addLayout(row);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_group);
  setVisible(false);

  m_scheduler = new QTimer(this);
  m_scheduler->setObjectName("synchronizationScheduler");
  m_scheduler->setInterval(kSchedulerMs);
  connect(m_scheduler, &QTimer::timeout, this, [this] { m_controller->OnSchedulerTick(); });
  m_progressTimer = new QTimer(this);
  m_progressTimer->setInterval(CCopyFilesDialogModel::kTickMs);
  connect(m_progressTimer, &QTimer::timeout, this, [this] { m_controller->OnProgressTick(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { m_controller->CancelRun(); });

  // The controller tells these on this thread, from within its own calls.
  m_backgroundStarted =
      m_controller->BackgroundRunStarted().Subscribe([this](const std::string& status) { ShowBackgroundRun(status); });
  m_totalKnown = m_controller->TotalKnown().Subscribe(
      [this](std::uint64_t total, unsigned shift) { OnTotalKnown(total, shift); });
  m_progress = m_controller->ProgressChanged().Subscribe(
      [this](const std::string& status, std::uint32_t position) { OnProgress(status, position); });
  m_runEnded = m_controller->RunEnded().Subscribe([this](int result) { OnRunEnded(result); });
  m_startFailed = m_controller->StartFailed().Subscribe(
      [this](const std::string& text, const std::string& caption) { ShowFailure(text, caption); });
  Relabel();
}

CSynchronizationArea::~CSynchronizationArea() { Shutdown(); }

void CSynchronizationArea::Relabel() {
  m_group->setTitle(Q(m_localization.GetString(IDS_SYNC_BLOCK)));
  m_cancel->setText(Q(m_localization.GetString(IDS_CANCEL)));
  if (m_foreground) m_foreground->Relabel(m_localization);
}

CTestMessageBox* CSynchronizationArea::FailureBox() const { return m_failureBox.data(); }

QWidget* CSynchronizationArea::ForegroundDialog() const { return m_foreground.data(); }

void CSynchronizationArea::StartScheduler() { m_scheduler->start(); }

void CSynchronizationArea::Interrupt(EInterruptLevel level) { m_controller->Interrupt(level); }

void CSynchronizationArea::Resume() { m_controller->Resume(); }

void CSynchronizationArea::FollowLink(CLinkSession* session) { m_controller->FollowLink(session); }

void CSynchronizationArea::Shutdown() {
  m_scheduler->stop();
  m_progressTimer->stop();
  m_controller->Shutdown();
  if (m_failureBox) m_failureBox->close();
  EndForeground();
  setVisible(false);
}

void CSynchronizationArea::ShowBackgroundRun(const std::string& status) {
  m_status->setText(Q(status));
  m_bar->setRange(0, 0);  // a marquee while the files are gathered
  m_cancel->setEnabled(true);
  setVisible(true);
}

void CSynchronizationArea::OnTotalKnown(std::uint64_t total, unsigned shift) {
  if (m_controller->IsBackground()) {
    m_bar->setRange(0, static_cast<int>(total >> shift));
    m_bar->setValue(0);
  } else if (m_foreground) {
    m_foreground->TotalKnown(total);
  }
  m_progressTimer->start();
}

void CSynchronizationArea::OnProgress(const std::string& status, std::uint32_t position) {
  if (!m_controller->IsBackground()) return;
  m_status->setText(Q(status));
  m_bar->setValue(static_cast<int>(position));
}

void CSynchronizationArea::OnRunEnded(int result) {
  m_progressTimer->stop();
  setVisible(false);
  EndForeground();
  const std::string message = SynchronizationEndMessage(m_localization, result, m_controller->LastRunFailures());
  if (!message.empty()) emit runEndMessage(Q(message));
}

void CSynchronizationArea::EndForeground() {
  // The dialog goes later; a run resumed meanwhile gets a dialog of its own.
  if (m_foreground) m_foreground->RunEnded();
  m_foreground = nullptr;
}

void CSynchronizationArea::ShowForeground() {
  // Posted by the run's thread as it began; the run may be over already.
  if (!m_controller->HasRun() || m_controller->IsBackground() || m_foreground) return;
  m_foreground = new CForegroundDialog(*m_controller, m_localization, window());
  m_foreground->setWindowFlag(Qt::Window);
  m_foreground->show();
}

void CSynchronizationArea::ShowFailure(const std::string& text, const std::string& caption) {
  // One box at a time: while it is open a second failure says nothing new.
  if (m_failureBox) return;
  m_failureBox = new CTestMessageBox(Q(text), Q(caption), CTestMessageBox::EIcon::kQuestion, m_localization, false,
                                     window());
  m_failureBox->setWindowModality(Qt::NonModal);
  m_failureBox->show();
}

}  // namespace tarvik
