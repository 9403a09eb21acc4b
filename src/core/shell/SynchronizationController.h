#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/base/CancelEvent.h"
#include "core/base/FileFilter.h"
#include "core/base/StringId.h"
#include "core/base/Subscription.h"
#include "core/operations/CopyFilesFoldersOperation.h"
#include "core/shell/ConsoleOutput.h"
#include "core/base/InterruptLevel.h"

namespace tarvik {

class CLinkSession;
class CLocalization;
class CModBusHelper;
struct SAppSettings;

// What the synchronization asks of the program around it: services, each
// called on the thread its comment names. Every member may be empty.
struct SSynchronizationServices {
  // Hands a call to the main thread and returns without waiting for it (it
  // must queue the call, never run it at once). Called on the
  // synchronization thread, which reaches the controller only through it, so
  // a run cannot start without it. The window turns it into a queued call,
  // the console run into its own queue.
  std::function<void(std::function<void()>)> postToMainThread;
  // Whether the link is started (the toolbar's Start/Stop state); empty:
  // always started. Main thread.
  std::function<bool()> isLinkStarted;
  // Runs the operation of a foreground run: called on the synchronization
  // thread; returns the operation's result, and returns soon once `cancel` is
  // set. The window shows the copy progress dialog on the operation through a
  // queued call and runs the operation with `cancel` (the operation stays the
  // controller's). Empty: the operation is run directly.
  std::function<int(CCopyFilesFoldersOperation& operation, CCancelEvent& cancel)> runInForeground;
  // Console mode: where the copy's lines (synchronization thread) and the
  // live percentage (main thread) are printed; it must take writes from both.
  // None: nothing is printed. The caller's object; it must outlive the
  // controller.
  IConsoleOutput* console = nullptr;
};

// The counters of the running copy as the progress tick saw them.
struct SSynchronizationProgress {
  std::uint64_t total = 0;
  std::uint64_t fileDone = 0;
  std::uint64_t fileSize = 0;
  std::uint64_t overallDone = 0;
  std::string fileName;
};

// Keeps a local folder equal to the memory card: decides when a run starts
// (at start, every so many hours, on demand, after an interruption), runs it
// on the synchronization thread and tells its progress through its
// notifications. Every member function runs on the main thread; the
// synchronization thread only reads the copy's counters and posts calls.
class CSynchronizationController {
 public:
  // `settings` are read on the main thread at each tick and start; they and
  // the other references must outlive the controller.
  CSynchronizationController(CModBusHelper& link, const SAppSettings& settings, const CLocalization& localization,
                             SSynchronizationServices services);
  // Stops a run that is still going and waits for its thread.
  ~CSynchronizationController();
  CSynchronizationController(const CSynchronizationController&) = delete;
  CSynchronizationController& operator=(const CSynchronizationController&) = delete;

  // The one entry point of a run: `files` is the filter (all files, CSV
  // only, archived CSV only; any other copies every file). True when a run
  // was started. Nothing starts while a run exists, while the link is
  // stopped, or for an at-start run once the start-up run is done; a folder
  // that is empty or cannot be created shows the failure box and counts the
  // start-up run as done.
  bool StartSynchronization(EFileFilter files, bool background, bool atStart, const std::string& folder);

  // The scheduler, once a second (window mode only).
  void OnSchedulerTick();
  // The progress display, every 100 ms between totalKnown and runEnded.
  SSynchronizationProgress OnProgressTick();

  // Another device operation wants the logger: deleting, copying and other
  // exclusive work cancel a run that is preparing, gathering or copying; a
  // card listing only one that is not yet copying; a level without a name
  // none. A cancelled run is resumed by Resume.
  void Interrupt(EInterruptLevel level);
  // That operation has ended: an interrupted run starts again (as soon as its
  // cancelled predecessor has wound down).
  void Resume();
  // The progress area's cancel button: the run stops and is not resumed.
  void CancelRun();
  // The panel closes: cancels a run and waits for its thread; nothing is
  // told of it any more.
  void Shutdown();
  // Follows the link's session from now on: a run starts only while the
  // link is ready (open and polled, a modem's call up), a stop interrupts
  // the run before the link closes, and a start that opened the link lets
  // an interrupted run go on. Replaces isLinkStarted. The session must
  // outlive the controller or be followed no more (FollowLink(nullptr)).
  void FollowLink(CLinkSession* session);

  // --- Notifications ---
  // Each is called on the main thread, from within the member function (or
  // the posted call) that decides it, with no lock held. A subscriber may
  // call the controller again.

  // A background run has started: show the progress area with this status
  // text and a marquee bar.
  CNotifier<const std::string&>& BackgroundRunStarted() { return m_backgroundRunStarted; }
  // The copy knows its total: the progress bar gets the range 0 to
  // total >> shift and the progress tick starts (every 100 ms) until the run
  // ends.
  CNotifier<std::uint64_t, unsigned>& TotalKnown() { return m_totalKnown; }
  // Window mode, on each progress tick: the status text and the bar's
  // position (bytes done overall >> shift).
  CNotifier<const std::string&, std::uint32_t>& ProgressChanged() { return m_progressChanged; }
  // A run has ended (1 completed, 0 cancelled): stop the progress tick and
  // hide the progress area. What the run could not copy is in
  // LastRunFailures by then.
  CNotifier<int>& RunEnded() { return m_runEnded; }
  // Console mode: a run ended with success (the console prints its outcome).
  // Told right after RunEnded.
  CNotifier<>& ConsoleRunSucceeded() { return m_consoleRunSucceeded; }
  // A run could not start because its folder is empty or cannot be made:
  // show the failure box with this text and caption. While a subscriber
  // shows it (a nested loop may run ticks) nothing is told of a second one.
  CNotifier<const std::string&, const std::string&>& StartFailed() { return m_startFailed; }

  // Shift that brings a byte count into the progress bar's 31 bits: 0 below
  // 2^31, else one more than the number of significant bits of the upper
  // 32 bits.
  static unsigned ProgressShift(std::uint64_t total);
  // Whether an interruption of `level` cancels a run in `phase`.
  static bool InterruptCancels(EInterruptLevel level, CCopyFilesFoldersOperation::EPhase phase);
  // The console's live percentage: " N%" and as many backspaces, N being
  // done × 100 / size; empty for a file of size 0.
  static std::string ConsolePercentText(std::uint64_t done, std::uint64_t size);

  // --- State ---
  bool IsStartupRunDone() const { return m_startupRunDone; }
  bool IsRunning() const { return m_running; }
  // A run exists from its start until its end has been handled.
  bool HasRun() const { return m_run != nullptr; }
  unsigned SecondsCounter() const { return m_seconds; }
  bool IsInterrupted() const { return m_interrupted; }
  bool IsBackground() const { return m_background; }
  bool IsConsolePercentageOn() const { return m_consolePercentageOn; }
  bool IsProgressTickActive() const { return m_progressTick; }
  unsigned Shift() const { return m_shift; }
  // The phase of the running copy; none without a run.
  std::optional<CCopyFilesFoldersOperation::EPhase> RunPhase() const;
  // The running copy (for the foreground dialog), null without a run.
  const CCopyFilesFoldersOperation* RunningOperation() const;
  // What the last run that ended could not copy (none before the first).
  const SCopyFailures& LastRunFailures() const { return m_lastFailures; }

 private:
  class CWorkerChannel;
  class CConsoleRelay;
  struct SRun;

  enum class EStart { kStarted, kNotStarted, kFolderFailed };

  EStart Start(EFileFilter files, bool background, bool atStart, const std::string& folder);
  std::string Text(SStringId id) const;
  void ShowFailure();
  void CancelRunning();
  void OnTotalKnown(unsigned runId, std::uint64_t total);
  void SetConsolePercentage(unsigned runId, bool on);
  void OnRunEnded(unsigned runId, int result);
  void FinishRun();

  CModBusHelper& m_link;
  const SAppSettings& m_settings;
  const CLocalization& m_localization;
  SSynchronizationServices m_services;
  CLinkSession* m_session = nullptr;
  CSubscription m_sessionSubscription;
  CNotifier<const std::string&> m_backgroundRunStarted;
  CNotifier<std::uint64_t, unsigned> m_totalKnown;
  CNotifier<const std::string&, std::uint32_t> m_progressChanged;
  CNotifier<int> m_runEnded;
  CNotifier<> m_consoleRunSucceeded;
  CNotifier<const std::string&, const std::string&> m_startFailed;
  // Posted calls check it before they touch the controller.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);

  bool m_startupRunDone = false;
  bool m_running = false;
  unsigned m_seconds = 0;
  bool m_interrupted = false;
  bool m_background = false;
  bool m_consolePercentageOn = false;
  bool m_progressTick = false;
  unsigned m_shift = 0;
  bool m_failureShown = false;
  // A resume came while the interrupted run was still winding down.
  bool m_resumeWhenEnded = false;
  unsigned m_nextRunId = 0;
  std::unique_ptr<SRun> m_run;
  SCopyFailures m_lastFailures;
};

}  // namespace tarvik
