#include "core/shell/SynchronizationController.h"

#include "core/operations/CopyFilesDialogModel.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "StringIds.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/operations/CopyRequest.h"
#include "core/shell/LinkSession.h"
#include "core/base/AppSettings.h"
#include "core/base/FolderCreation.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

namespace {

constexpr unsigned kSecondsPerHour = 3600;

}  // namespace

// The synchronization thread's only way to the main thread. A posted call
// runs there only while the controller lives; a sent call is waited for
// until it has run or the channel is closed (the run is being torn down), so
// the thread never hangs on a main thread that stopped listening.
class CSynchronizationController::CWorkerChannel : public std::enable_shared_from_this<CWorkerChannel> {
 public:
  CWorkerChannel(std::function<void(std::function<void()>)> post, std::weak_ptr<int> alive)
      : m_post(std::move(post)), m_alive(std::move(alive)) {}

  void Post(std::function<void()> call) {
    m_post([alive = m_alive, call = std::move(call)] {
      if (alive.lock()) call();
    });
  }

  void Send(std::function<void()> call) {
    auto done = std::make_shared<bool>(false);
    Post([self = shared_from_this(), call = std::move(call), done] {
      call();
      {
        std::lock_guard guard(self->m_lock);
        *done = true;
      }
      self->m_changed.notify_all();
    });
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return *done || m_closed; });
  }

  void Close() {
    {
      std::lock_guard guard(m_lock);
      m_closed = true;
    }
    m_changed.notify_all();
  }

 private:
  std::function<void(std::function<void()>)> m_post;
  std::weak_ptr<int> m_alive;
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_closed = false;
};

// The copy's console in console mode: its lines go to the console output,
// its percentage switch to the main thread, whose progress tick prints the
// live percentage while it is on.
class CSynchronizationController::CConsoleRelay : public ICopyConsole {
 public:
  CConsoleRelay(IConsoleOutput& output, std::weak_ptr<CWorkerChannel> channel, CSynchronizationController* controller,
                unsigned runId)
      : m_output(output), m_channel(std::move(channel)), m_controller(controller), m_runId(runId) {}

  void Write(std::string_view text) override { m_output.Write(text); }
  void PercentageOn() override {
    if (auto channel = m_channel.lock()) {
      channel->Post([controller = m_controller, id = m_runId] { controller->SetConsolePercentage(id, true); });
    }
  }
  void PercentageOff() override {
    // Waited for: once it returns, the main thread prints no live
    // percentage over the final one.
    if (auto channel = m_channel.lock()) {
      channel->Send([controller = m_controller, id = m_runId] { controller->SetConsolePercentage(id, false); });
    }
  }

 private:
  IConsoleOutput& m_output;
  std::weak_ptr<CWorkerChannel> m_channel;
  CSynchronizationController* m_controller;
  unsigned m_runId;
};

// One run: owned by the main thread. The thread uses the operation, the
// cancel event, the channel and the console relay, and is joined before any
// of them goes.
struct CSynchronizationController::SRun {
  unsigned id = 0;
  CCancelEvent cancel;
  std::shared_ptr<CWorkerChannel> channel;
  std::unique_ptr<CConsoleRelay> console;
  std::unique_ptr<CCopyFilesFoldersOperation> operation;
  // Passes the copy's "total known" on to the main thread.
  CSubscription totalKnown;
  std::thread thread;
  // Cancelled by an interruption or by the operator.
  bool cancelled = false;

  ~SRun() {
    if (!thread.joinable()) return;
    channel->Close();
    cancel.Set();
    operation->Cancel();
    thread.join();
  }
};

CSynchronizationController::CSynchronizationController(CModBusHelper& link, const SAppSettings& settings,
                                                       const CLocalization& localization,
                                                       SSynchronizationServices services)
    : m_link(link), m_settings(settings), m_localization(localization), m_services(std::move(services)) {}

CSynchronizationController::~CSynchronizationController() { Shutdown(); }

std::string CSynchronizationController::Text(SStringId id) const { return m_localization.GetString(id); }

unsigned CSynchronizationController::ProgressShift(std::uint64_t total) {
  // The copy dialog's bars and the connection panel's follow one rule.
  return CCopyFilesDialogModel::ProgressShift(total);
}

bool CSynchronizationController::InterruptCancels(EInterruptLevel level, CCopyFilesFoldersOperation::EPhase phase) {
  using EPhase = CCopyFilesFoldersOperation::EPhase;
  const bool named = level == EInterruptLevel::kDelete || level == EInterruptLevel::kCardListing ||
                     level == EInterruptLevel::kCopy || level == EInterruptLevel::kExclusive;
  switch (phase) {
    case EPhase::kNotStarted:  // the thread has not reached the preparation yet
    case EPhase::kPreparing:
    case EPhase::kGathering:
      return named;
    case EPhase::kCopying:
      return named && level != EInterruptLevel::kCardListing;
    default:
      return false;
  }
}

std::string CSynchronizationController::ConsolePercentText(std::uint64_t done, std::uint64_t size) {
  if (size == 0) return {};
  std::string text = " " + std::to_string(static_cast<unsigned>(done * 100 / size)) + "%";
  text.append(text.size(), '\b');
  return text;
}

std::optional<CCopyFilesFoldersOperation::EPhase> CSynchronizationController::RunPhase() const {
  if (!m_run) return std::nullopt;
  return m_run->operation->Phase();
}

const CCopyFilesFoldersOperation* CSynchronizationController::RunningOperation() const {
  return m_run ? m_run->operation.get() : nullptr;
}

bool CSynchronizationController::StartSynchronization(EFileFilter files, bool background, bool atStart,
                                                      const std::string& folder) {
  return Start(files, background, atStart, folder) == EStart::kStarted;
}

CSynchronizationController::EStart CSynchronizationController::Start(EFileFilter files, bool background, bool atStart,
                                                                     const std::string& folder) {
  // At most one run exists at a time.
  if (m_run) return EStart::kNotStarted;
  const bool linkStarted =
      m_session ? m_session->Ready() : (!m_services.isLinkStarted || m_services.isLinkStarted());
  if (!linkStarted || (atStart && m_startupRunDone) || !m_services.postToMainThread) {
    m_running = false;
    return EStart::kNotStarted;
  }
  // White space around the folder is not part of it, here as in the folder
  // creation.
  const std::string destination = Trim(folder);
  if (destination.empty() || !CreateFolderWithParents(destination)) {
    m_startupRunDone = true;
    m_running = false;
    ShowFailure();
    return EStart::kFolderFailed;
  }

  m_running = true;
  m_seconds = 0;
  m_background = background;
  m_interrupted = false;  // this run does what an interrupted one was to finish
  m_resumeWhenEnded = false;

  auto run = std::make_unique<SRun>();
  run->id = ++m_nextRunId;
  run->channel = std::make_shared<CWorkerChannel>(m_services.postToMainThread, m_alive);

  auto request = std::make_unique<SCopyRequest>();
  request->destination = destination;
  request->source = "\\";
  auto operation = std::make_unique<CCopyFilesFoldersOperation>(
      m_link, static_cast<std::uint8_t>(m_settings.device_address), std::move(request));
  // Existing files are resumed or left as complete, never asked about; a
  // local file that cannot be written is skipped; other device work runs
  // between the chunks of a file.
  operation->SetAppendAll(true);
  operation->SetSkipSilently(true);
  // A value that names no filter of the synchronization copies everything,
  // as no choice does.
  operation->SetFileFilter(files == EFileFilter::kCsvOnly || files == EFileFilter::kZipOnly ? files
                                                                                            : EFileFilter::kAllFiles);
  operation->SetHoldLock(false);
  run->totalKnown =
      operation->TotalKnown().Subscribe([channel = run->channel, this, id = run->id](std::uint64_t bytes) {
        channel->Post([this, id, bytes] { OnTotalKnown(id, bytes); });
      });
  if (m_settings.IsConsoleMode() && m_services.console) {
    run->console = std::make_unique<CConsoleRelay>(*m_services.console, run->channel, this, run->id);
    operation->SetConsole(run->console.get());
  }
  run->operation = std::move(operation);

  if (background) m_backgroundRunStarted.Notify(Text(IDS_COPY_ACTION_WAIT));

  std::function<int(CCopyFilesFoldersOperation&, CCancelEvent&)> foreground;
  if (!background) foreground = m_services.runInForeground;
  try {
    run->thread = std::thread([channel = run->channel, operation = run->operation.get(), cancel = &run->cancel,
                               foreground = std::move(foreground), id = run->id, this] {
      const int result = foreground ? foreground(*operation, *cancel) : operation->Run(cancel);
      channel->Post([this, id, result] { OnRunEnded(id, result); });
    });
  } catch (const std::system_error&) {
    // No thread: the run ends before it began.
    m_running = false;
    if (background) m_runEnded.Notify(0);
    return EStart::kNotStarted;
  }
  m_run = std::move(run);
  return EStart::kStarted;
}

void CSynchronizationController::ShowFailure() {
  if (m_failureShown) return;
  m_failureShown = true;
  m_startFailed.Notify(FormatText("%s. %s", Text(IDS_CREATE_FOLDER_FAILED), Text(IDS_FILE_SYNCH_FAILED)),
                       Text(IDS_MAINFORM_CAPTION));
  m_failureShown = false;
}

void CSynchronizationController::OnSchedulerTick() {
  const SAppSettings& s = m_settings;
  if (s.on_start && !m_startupRunDone) {
    if (!m_running) Start(s.SynchronizationFilter(), s.background, true, s.folder);
    return;
  }
  m_startupRunDone = true;
  if (!s.periodical) return;
  ++m_seconds;
  const unsigned period = std::max<unsigned>(s.period, 1) * kSecondsPerHour;
  if (m_seconds >= period && !m_running) {
    // A folder that cannot be made counts as this period's run: its box
    // comes back after another period, not every second.
    if (Start(s.SynchronizationFilter(), true, false, s.folder) != EStart::kNotStarted) m_seconds = 0;
  }
}

SSynchronizationProgress CSynchronizationController::OnProgressTick() {
  SSynchronizationProgress p;
  if (!m_run) return p;
  const CCopyFilesFoldersOperation& op = *m_run->operation;
  p.total = op.TotalBytes();
  p.fileDone = op.FileDone();
  p.fileSize = op.FileSize();
  p.overallDone = op.OverallDone();
  p.fileName = op.CurrentFileName();
  if (m_settings.IsConsoleMode()) {
    if (m_consolePercentageOn && m_services.console) {
      const std::string text = ConsolePercentText(p.fileDone, p.fileSize);
      if (!text.empty()) m_services.console->Write(text);
    }
  } else {
    const std::uint64_t position = std::min(p.overallDone, p.total) >> m_shift;
    m_progressChanged.Notify(FormatText(Text(IDS_SYNC_FILE), p.fileName), static_cast<std::uint32_t>(position));
  }
  return p;
}

void CSynchronizationController::OnTotalKnown(unsigned runId, std::uint64_t total) {
  if (!m_run || m_run->id != runId) return;
  m_shift = ProgressShift(total);
  m_progressTick = true;
  m_totalKnown.Notify(total, m_shift);
}

void CSynchronizationController::SetConsolePercentage(unsigned runId, bool on) {
  if (m_run && m_run->id == runId) m_consolePercentageOn = on;
}

void CSynchronizationController::OnRunEnded(unsigned runId, int result) {
  if (!m_run || m_run->id != runId) return;
  // The thread posted this as its last act: the join is short.
  m_run->thread.join();
  m_lastFailures = m_run->operation->Failures();
  m_run.reset();
  m_progressTick = false;
  m_consolePercentageOn = false;
  m_startupRunDone = true;
  m_running = false;
  m_runEnded.Notify(result);
  if (result == 1 && m_settings.IsConsoleMode()) m_consoleRunSucceeded.Notify();
  if (m_resumeWhenEnded) {
    m_resumeWhenEnded = false;
    Resume();
  }
}

void CSynchronizationController::CancelRunning() {
  if (!m_run) return;
  m_run->cancelled = true;
  // The event is set here as well: the operation may not have taken it yet.
  m_run->cancel.Set();
  m_run->operation->Cancel();
}

void CSynchronizationController::Interrupt(EInterruptLevel level) {
  if (!m_run) return;
  // A run cancelled before stays as it is: interrupted (to be resumed) or
  // stopped by the operator (not to be resumed).
  if (m_run->cancelled) return;
  const bool cancel = InterruptCancels(level, m_run->operation->Phase());
  if (cancel) CancelRunning();
  m_interrupted = cancel;
}

void CSynchronizationController::Resume() {
  if (!m_interrupted) return;
  if (m_run) {
    // The interrupted run has not wound down yet: start again once it has.
    m_resumeWhenEnded = true;
    return;
  }
  Start(m_settings.SynchronizationFilter(), m_background, !m_startupRunDone, m_settings.folder);
  m_interrupted = false;
}

void CSynchronizationController::CancelRun() {
  CancelRunning();
  m_interrupted = false;
  m_resumeWhenEnded = false;
}

void CSynchronizationController::FollowLink(CLinkSession* session) {
  m_sessionSubscription.Reset();
  m_session = session;
  if (!session) return;
  m_sessionSubscription = session->StateChanged().Subscribe([this](ELinkState before, ELinkState now) {
    // A run stops with the link and goes on once it is back.
    if (now == ELinkState::kClosing) Interrupt(EInterruptLevel::kExclusive);
    if (before == ELinkState::kOpening && now == ELinkState::kStarted) Resume();
  });
}

void CSynchronizationController::Shutdown() {
  m_run.reset();  // closes the channel, cancels and joins
  m_running = false;
  m_progressTick = false;
  m_consolePercentageOn = false;
  m_interrupted = false;
  m_resumeWhenEnded = false;
}

}  // namespace tarvik
