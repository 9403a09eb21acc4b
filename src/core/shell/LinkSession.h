#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/base/OperationRunner.h"
#include "core/base/Subscription.h"
#include "core/devicelink/LinkControlOperation.h"
#include "core/devicelink/ModbusError.h"
#include "core/devicelink/ModemStatus.h"
#include "core/devicelink/TarvikState.h"
#include "core/operations/BackgroundRequest.h"
#include "core/shell/LinkIndicator.h"

namespace tarvik {

class CBackgroundQueue;
class CModBusHelper;
struct SAppSettings;

// Where the link stands. The toolbar's Start/Stop state (the settings'
// link_started) is set from kOpening to kClosing; polling runs in kStarted
// only.
enum class ELinkState : int {
  kStopped = 0,
  // Being opened (a start, the open at start-up): a modem may be dialing.
  kOpening = 1,
  kStarted = 2,
  // Opened again or configured anew on a port change, after the network
  // parameters were written or after a baud-rate scan.
  kReconfiguring = 3,
  kClosing = 4,
};

// What a link action did, as its busy dialog (or the console) saw it.
struct SLinkActionOutcome {
  // The worker ran the action to its end (it was not cancelled).
  bool completed = false;
  bool portOpen = false;
  // A modem dial that was due did not connect: the link is to be stopped.
  bool linkToBeStopped = false;
};

// What the session asks of the program around it. Every member is called on
// the session's thread.
struct SLinkSessionServices {
  // Runs a link action to its end on a worker: the window behind its busy
  // dialog (the dial dialog when a modem is dialed), the console directly.
  // Empty: RunLinkActionHere.
  std::function<SLinkActionOutcome(ELinkAction action, bool withSpeed)> runLinkAction;
  // Hands a call made on a worker (a result, a state answer) to the
  // session's thread and returns at once: the window turns it into a queued
  // call, the console into its own queue. Empty: the session hears nothing
  // from the workers.
  std::function<void(std::function<void()>)> postToSessionThread;
};

// The state of the indicator on the toolbar, whole.
struct SLinkIndicatorView {
  // The Start/Stop button shows "started", and the indicator shows at all.
  bool started = false;
  // The indicator says "Связь установлена".
  bool connected = false;
  // The seconds of a lost link are being counted (OnSecondTick is due).
  bool countingLostSeconds = false;
  bool operator==(const SLinkIndicatorView&) const = default;
};

// The link's lifecycle, from the toolbar's Start/Stop to the last state
// answer: opening and closing the port, re-opening it when it is changed or
// comes back, re-configuring it, polling the state every tick, and the
// indicator's rules (CLinkIndicator) on every result. One owner calls it on
// one thread (the window's, or the console's); the results and answers that
// come on workers reach it through postToSessionThread. It does nothing with
// the toolkit: what it decides is told through its notifiers, each called on
// the session's thread from within the call that decides it.
class CLinkSession {
 public:
  CLinkSession(CModBusHelper& link, CBackgroundQueue& queue, SAppSettings& settings, SLinkSessionServices services);
  // Cancels a re-open in progress and waits for it.
  ~CLinkSession();
  CLinkSession(const CLinkSession&) = delete;
  CLinkSession& operator=(const CLinkSession&) = delete;

  ELinkState State() const { return m_state; }
  // The toolbar's Start/Stop state.
  bool Started() const;
  // The link is open and polled: synchronization runs and read-alls may go.
  bool Ready() const { return m_state == ELinkState::kStarted; }
  // A start, a stop or a re-configuration is under way.
  bool Busy() const;

  // --- Commands ---

  // The window's start with the settings' link started: opens the link as a
  // start does, the toolbar already showing it started.
  void OpenAtStartup();
  // Start when stopped, stop when started. Ignored (false) while a start, a
  // stop or a re-configuration is under way.
  bool Toggle();
  // Another port was chosen (its name is in the settings already): while
  // started, the link opens on it. False when nothing was done.
  bool PortChanged();
  // The line is to be set up anew (kOpen or kConfigure) while started: the
  // network parameters were written, or a scan left the line at another
  // speed. A dial that does not connect stops the link. False when nothing
  // was done (stopped, or busy).
  bool Reconfigure(ELinkAction action, bool withSpeed);
  // The window closes: no request is served any more, a re-open ends.
  void Shutdown();

  // The poll tick (once a second): the state request while polling runs,
  // and the re-open of a serial port that went away.
  void OnPollTick();
  // The lost-seconds tick (once a second while CountingLostSeconds).
  void OnSecondTick();

  // The logger's address changed: the requests go to it from now on, and
  // with the link stopped everything is read after the next start.
  void SetDeviceAddress(std::uint8_t address);

  // The result of an exchange (the link's ResultReported); called by the
  // session itself through postToSessionThread, and by tests.
  void OnResult(ModbusError code, ModemStatus modem);
  // The identification's answer has come (or failed).
  void OnIdentificationAnswered();
  // A state answer: shown only while the link runs (kStarted or
  // kReconfiguring), never once a stop has begun.
  void OnStateRead(const STarvikState& state);

  SLinkIndicatorView Indicator() const;
  // The identification request to the logger's address (Read all asks for
  // it too).
  const SBackgroundRequest& IdentificationRequest() const { return m_identificationRequest; }
  const CLinkIndicator& IndicatorRules() const { return m_indicator; }

  // Runs a link action on the calling thread: what the console and the
  // tests put in the services. `cancel`, when given, ends a dial at once.
  static SLinkActionOutcome RunLinkActionHere(CModBusHelper& link, const SAppSettings& settings, ELinkAction action,
                                              bool withSpeed, CCancelEvent* cancel = nullptr);

  // --- Notifications (session thread) ---

  // The state went from the first to the second.
  CNotifier<ELinkState, ELinkState>& StateChanged() { return m_stateChanged; }
  // The indicator's view changed.
  CNotifier<const SLinkIndicatorView&>& IndicatorChanged() { return m_indicatorChanged; }
  // Everything is to be read (the first good answer after a start, a link
  // back after 300 s of loss, a new address).
  CNotifier<>& ReadAllDue() { return m_readAllDue; }
  // The link was found lost without an exchange telling it: a port that
  // could not be opened. The status pane shows the result.
  CNotifier<ModbusError, ModemStatus>& LinkLost() { return m_linkLost; }
  // A state answer to show (see OnStateRead).
  CNotifier<const STarvikState&>& StateToShow() { return m_stateToShow; }

 private:
  void Start();
  void Stop();
  void SetState(ELinkState state);
  // Runs the action through the services; tells a port that could not be
  // opened as a lost link. True when the link is to be stopped.
  bool RunAction(ELinkAction action, bool withSpeed);
  // RunAction with the polling paused (the open and every re-configuration).
  bool RunPaused(ELinkAction action, bool withSpeed);
  void Apply(const CLinkIndicator::SDecision& decision);
  void EnqueueIdentification();
  void ReopenLostPort();
  void StopReopen();
  void TellIndicator();

  CModBusHelper& m_link;
  CBackgroundQueue& m_queue;
  SAppSettings& m_settings;
  SLinkSessionServices m_services;

  ELinkState m_state = ELinkState::kStopped;
  CLinkIndicator m_indicator;
  SLinkIndicatorView m_shown;
  SBackgroundRequest m_identificationRequest;
  SBackgroundRequest m_stateRequest;

  // A serial port re-opened in the background, tried every few polls.
  static constexpr int kReopenEveryTicks = 2;
  std::unique_ptr<COperationRunner> m_reopen;
  int m_reopenTicks = 0;

  CNotifier<ELinkState, ELinkState> m_stateChanged;
  CNotifier<const SLinkIndicatorView&> m_indicatorChanged;
  CNotifier<> m_readAllDue;
  CNotifier<ModbusError, ModemStatus> m_linkLost;
  CNotifier<const STarvikState&> m_stateToShow;

  // Last: released first, each waiting for a call of it in progress.
  CSubscription m_resultSubscription;
  CSubscription m_stateSubscription;
  CSubscription m_identificationSubscription;
};

}  // namespace tarvik
