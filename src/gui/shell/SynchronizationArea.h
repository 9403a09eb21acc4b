#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "core/base/Subscription.h"
#include "core/base/InterruptLevel.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tarvik {

class CLinkSession;

class CLocalization;
class CModBusHelper;
class CSynchronizationController;
class CTestMessageBox;
struct SAppSettings;

// The memory-card synchronization in the window: the block at the foot of
// the connection panel that shows a background run (its file and progress,
// with Cancel), the copy dialog of a run in the foreground, the scheduler
// that starts the run at start and the periodic runs, and the box that says
// a run could not start. The runs themselves belong to the core's
// synchronization controller; everything here runs on the window's thread,
// and what the synchronization thread reports arrives as queued calls.
class CSynchronizationArea : public QWidget {
  Q_OBJECT

 public:
  CSynchronizationArea(CModBusHelper& link, const SAppSettings& settings, const CLocalization& localization,
                       QWidget* parent = nullptr);
  // Stops a run and waits for its thread.
  ~CSynchronizationArea() override;

  void Relabel();
  // Starts the scheduler (once a second); the window does so in window mode.
  void StartScheduler();
  // Runs follow the link's session: none starts before the link is open and
  // set up (a modem's call is up), even while the toolbar shows the link
  // started; a stop interrupts a run and a start lets it go on. Null: no
  // more.
  void FollowLink(CLinkSession* session);
  // Another piece of card work starts (the run is cancelled when its level
  // says so) or has ended (a cancelled run starts again).
  void Interrupt(EInterruptLevel level);
  void Resume();
  // The window closes: the run stops, the box closes, nothing more starts.
  void Shutdown();

  CSynchronizationController& Controller() { return *m_controller; }
  // The failure box while it is shown.
  CTestMessageBox* FailureBox() const;
  // The copy dialog of a run in the foreground while it is shown.
  QWidget* ForegroundDialog() const;

 signals:
  // A run has ended with something to tell in the status pane's message
  // line (files left incomplete).
  void runEndMessage(const QString& text);

 private:
  class CForegroundDialog;

  void ShowBackgroundRun(const std::string& status);
  void OnTotalKnown(std::uint64_t total, unsigned shift);
  void OnProgress(const std::string& status, std::uint32_t position);
  void OnRunEnded(int result);
  void ShowForeground();
  void EndForeground();
  void ShowFailure(const std::string& text, const std::string& caption);

  const CLocalization& m_localization;
  std::unique_ptr<CSynchronizationController> m_controller;
  QGroupBox* m_group = nullptr;
  QLabel* m_status = nullptr;
  QProgressBar* m_bar = nullptr;
  QPushButton* m_cancel = nullptr;
  QTimer* m_scheduler = nullptr;
  QTimer* m_progressTimer = nullptr;
  QPointer<CTestMessageBox> m_failureBox;
  QPointer<CForegroundDialog> m_foreground;
  CSubscription m_backgroundStarted;
  CSubscription m_totalKnown;
  CSubscription m_progress;
  CSubscription m_runEnded;
  CSubscription m_startFailed;
};

}  // namespace tarvik
