#include "core/shell/LinkSession.h"

#include <utility>

#include "core/base/AppSettings.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/operations/BackgroundQueue.h"

namespace tarvik {

CLinkSession::CLinkSession(CModBusHelper& link, CBackgroundQueue& queue, SAppSettings& settings,
                           SLinkSessionServices services)
    : m_link(link), m_queue(queue), m_settings(settings), m_services(std::move(services)) {
  m_identificationRequest.command = DeviceCommand::GetSlaveId;
  m_stateRequest.command = DeviceCommand::ReadTarvikState;
  m_identificationRequest.address = m_stateRequest.address = static_cast<std::uint8_t>(m_settings.device_address);
  m_shown = Indicator();
  if (!m_services.postToSessionThread) return;
  // Called on workers: each call only hands itself to the session's thread,
  // with copies of what it was given.
  auto post = m_services.postToSessionThread;
  m_resultSubscription = m_link.ResultReported().Subscribe([this, post](ModbusError code, ModemStatus modem) {
    post([this, code, modem] { OnResult(code, modem); });
  });
  m_stateSubscription = m_queue.StateRead().Subscribe([this, post](const SBackgroundRequest&, const STarvikState* state) {
    if (state) post([this, copy = *state] { OnStateRead(copy); });
  });
  m_identificationSubscription = m_queue.IdentificationRead().Subscribe(
      [this, post](const SBackgroundRequest&, const std::string*) { post([this] { OnIdentificationAnswered(); }); });
}

CLinkSession::~CLinkSession() {
  m_resultSubscription.Reset();
  m_stateSubscription.Reset();
  m_identificationSubscription.Reset();
  StopReopen();
}

bool CLinkSession::Started() const { return m_settings.link_started; }

bool CLinkSession::Busy() const {
  return m_state == ELinkState::kOpening || m_state == ELinkState::kClosing || m_state == ELinkState::kReconfiguring;
}

SLinkIndicatorView CLinkSession::Indicator() const {
  return {m_settings.link_started, m_indicator.IndicatorConnected(), m_indicator.SecondsTimerRunning()};
}

void CLinkSession::SetState(ELinkState state) {
  if (state == m_state) return;
  const ELinkState before = m_state;
  m_state = state;
  m_stateChanged.Notify(before, state);
}

void CLinkSession::TellIndicator() {
  const SLinkIndicatorView view = Indicator();
  if (view == m_shown) return;
  m_shown = view;
  m_indicatorChanged.Notify(view);
}

void CLinkSession::OpenAtStartup() {
  if (!m_settings.link_started || m_state != ELinkState::kStopped) return;
  SetState(ELinkState::kOpening);
  if (RunPaused(ELinkAction::kOpen, true)) {
    Stop();
    return;
  }
  m_indicator.AskIdentification();
  EnqueueIdentification();
  SetState(ELinkState::kStarted);
}

bool CLinkSession::Toggle() {
  if (Busy()) return false;
  if (m_settings.link_started) {
    Stop();
  } else {
    Start();
  }
  return true;
}

void CLinkSession::Start() {
  m_link.ResetCounters();
  const CLinkIndicator::SStartStop shown = m_indicator.OnStartStop(false);
  m_settings.link_started = shown.linkStarted;
  SetState(ELinkState::kOpening);
  Apply(shown.indicator);
  TellIndicator();
  // A dial that did not connect stops the link again.
  if (RunPaused(ELinkAction::kOpen, true)) {
    Stop();
    return;
  }
  m_settings.polling_allowed = true;
  SetState(ELinkState::kStarted);
}

void CLinkSession::Stop() {
  // No request goes out any more; the one in progress ends at once, and a
  // state answer that still comes is not shown.
  m_queue.Stop();
  StopReopen();
  SetState(ELinkState::kClosing);
  RunAction(ELinkAction::kClose, true);
  const CLinkIndicator::SStartStop shown = m_indicator.OnStartStop(true);
  m_settings.link_started = shown.linkStarted;
  m_settings.polling_allowed = false;
  Apply(shown.indicator);
  SetState(ELinkState::kStopped);
  TellIndicator();
}

bool CLinkSession::PortChanged() { return Reconfigure(ELinkAction::kOpen, true); }

bool CLinkSession::Reconfigure(ELinkAction action, bool withSpeed) {
  if (!m_settings.link_started || Busy()) return false;
  SetState(ELinkState::kReconfiguring);
  const bool stopAgain = RunPaused(action, withSpeed);
  SetState(ELinkState::kStarted);
  if (stopAgain) Stop();
  return stopAgain;
}

void CLinkSession::Shutdown() {
  m_queue.Stop();
  if (m_reopen) m_reopen->Cancel();
}

bool CLinkSession::RunPaused(ELinkAction action, bool withSpeed) {
  // Nothing is polled while the line is set up: a modem still in command
  // mode would take the requests for commands and spoil the dial.
  const CPollingPause pause(&m_queue);
  return RunAction(action, withSpeed);
}

bool CLinkSession::RunAction(ELinkAction action, bool withSpeed) {
  const SLinkActionOutcome outcome = m_services.runLinkAction
                                         ? m_services.runLinkAction(action, withSpeed)
                                         : RunLinkActionHere(m_link, m_settings, action, withSpeed);
  const bool opens = action == ELinkAction::kOpen || action == ELinkAction::kConfigure;
  if (outcome.completed && opens && !outcome.portOpen && m_settings.link_started) {
    // A port that cannot be opened is a lost link, shown and retried as one
    // that went away.
    m_linkLost.Notify(ModbusError::PortNotOpened, ModemStatus::Success);
    Apply(m_indicator.OnLinkOpened(false, true));
  }
  return outcome.completed && outcome.linkToBeStopped;
}

SLinkActionOutcome CLinkSession::RunLinkActionHere(CModBusHelper& link, const SAppSettings& settings,
                                                   ELinkAction action, bool withSpeed, CCancelEvent* cancel) {
  CLinkControlOperation operation(link, action, settings, withSpeed);
  CCancelEvent never;
  SLinkActionOutcome outcome;
  operation.Run(cancel ? cancel : &never);
  outcome.completed = operation.Completed();
  outcome.portOpen = operation.PortOpen();
  outcome.linkToBeStopped = operation.LinkToBeStopped();
  return outcome;
}

void CLinkSession::OnResult(ModbusError code, ModemStatus modem) {
  // A read-all that falls due while the link is set up (a modem's dial
  // answers) or polling is paused waits for the next good answer.
  const bool readAllPossible = m_settings.polling_allowed && m_state == ELinkState::kStarted;
  Apply(m_indicator.OnResult(code, modem, m_settings.link_started,
                             m_settings.ApplicationMode() == EApplicationMode::kWindow, readAllPossible));
}

void CLinkSession::OnIdentificationAnswered() { m_indicator.IdentificationAnswered(); }

void CLinkSession::OnStateRead(const STarvikState& state) {
  // A state read just before a stop may arrive while the link closes: what
  // the stop cleared stays cleared.
  if (m_state != ELinkState::kStarted && m_state != ELinkState::kReconfiguring) return;
  m_stateToShow.Notify(state);
}

void CLinkSession::Apply(const CLinkIndicator::SDecision& decision) {
  TellIndicator();
  if (decision.enqueueIdentification) EnqueueIdentification();
  if (decision.readAll) m_readAllDue.Notify();
}

void CLinkSession::EnqueueIdentification() {
  // Asked for until it is answered; one request at a time.
  if (!m_queue.Holds(DeviceCommand::GetSlaveId)) m_queue.Enqueue(m_identificationRequest);
}

void CLinkSession::OnPollTick() {
  if (m_settings.polling_allowed) m_queue.Enqueue(m_stateRequest);
  ReopenLostPort();
}

void CLinkSession::OnSecondTick() {
  m_indicator.OnSecondsTick();
  TellIndicator();
}

void CLinkSession::ReopenLostPort() {
  if (m_reopen && !m_reopen->IsFinished()) return;
  m_reopen.reset();
  // A serial port that went away while the link runs (an adapter pulled
  // out) is opened again in the background once it is back, so that the
  // link comes back by itself. A modem link redials on its own.
  if (m_state != ELinkState::kStarted || !m_settings.polling_allowed || !m_settings.IsDirectConnection() ||
      m_link.IsPortOpenNow()) {
    return;
  }
  if (++m_reopenTicks < kReopenEveryTicks) return;
  m_reopenTicks = 0;
  m_reopen = std::make_unique<COperationRunner>(
      std::make_unique<CLinkControlOperation>(m_link, ELinkAction::kOpen, m_settings));
  m_reopen->Start();
}

void CLinkSession::StopReopen() {
  if (!m_reopen) return;
  m_reopen->Cancel();
  m_reopen->Wait();
  m_reopen.reset();
}

void CLinkSession::SetDeviceAddress(std::uint8_t address) {
  m_identificationRequest.address = m_stateRequest.address = address;
  m_indicator.OnDeviceAddressChanged(m_settings.link_started);
}

}  // namespace tarvik
