/*
 * Turns exchange results, timer ticks and Start/Stop into decisions about the link indicator; the
 * caller owns the real timer and carries the decisions out. Each call updates the object's own
 * state at once, so a decision that is dropped leaves the window out of step with it. Results end
 * in Lost or Up, which share the display state, the lost-seconds count and the timer flag.
 */
#include "core/shell/LinkIndicator.h"

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/devicelink/DeviceBatch.h"

namespace tarvik {

bool CLinkIndicator::IsLinkLost(ModbusError code, ModemStatus modem) { return IsLinkLostResult(code, modem); }

bool CLinkIndicator::IsCancelled(ModbusError code, ModemStatus modem) {
  return code == ModbusError::Cancelled || modem == ModemStatus::Cancelled;
}

CLinkIndicator::SDecision CLinkIndicator::OnResult(ModbusError code, ModemStatus modem, bool linkStarted,
                                                   bool windowMode, bool readAllPossible) {
  if (!linkStarted) return {};
  // Loss is tested before cancellation, so a result that meets both tests counts as lost.
  if (IsLinkLost(code, modem)) return Lost();
  if (IsCancelled(code, modem)) return {};
  return Up(windowMode, readAllPossible);
}

CLinkIndicator::SDecision CLinkIndicator::OnLinkOpened(bool portOpen, bool linkStarted) {
  if (!linkStarted || portOpen) return {};
  return Lost();
}

CLinkIndicator::SDecision CLinkIndicator::Lost() {
  SDecision d;
  d.indicatorChanged = true;
  d.connected = false;
  m_connected = false;
  // A link with no good answer since its start stays at kNeverConnected, so the 300-second rule in
  // Up does not apply to its first one.
  if (m_display == EDisplay::kConnected || m_display == EDisplay::kConnectedAgain) m_display = EDisplay::kLost;
  // The count starts with the first loss; a count already under way (or
  // finished at 300) goes on undisturbed.
  if (m_lostSeconds == 0 && !m_timerRunning) {
    m_timerRunning = true;
    d.secondsTimer = ETimer::kStart;
  }
  return d;
}

CLinkIndicator::SDecision CLinkIndicator::Up(bool windowMode, bool readAllPossible) {
  SDecision d;
  d.indicatorChanged = true;
  d.connected = true;
  m_connected = true;
  bool readAllDue = false;
  if (m_display == EDisplay::kNeverConnected) {
    m_display = EDisplay::kConnected;
  } else if (m_display == EDisplay::kLost) {
    m_display = EDisplay::kConnectedAgain;
    if (m_lostSeconds >= kMaxLostSeconds) readAllDue = true;
  }
  d.secondsTimer = StopTimer();
  m_lostSeconds = 0;
  if (m_readAllPending) readAllDue = true;
  if (m_identificationPending && windowMode) d.enqueueIdentification = true;
  // The console reads nothing: a pending read-all is used up all the same.
  // The window's waits until it can run.
  const bool deferred = readAllDue && windowMode && !readAllPossible;
  // The count is already back at 0 here, so after 300 lost seconds with readAllPossible false this
  // flag alone carries the read-all to the next good answer.
  m_readAllPending = deferred;
  d.readAll = readAllDue && windowMode && readAllPossible;
  return d;
}

CLinkIndicator::ETimer CLinkIndicator::StopTimer() {
  // Also the case once the count has ended by itself at 300.
  if (!m_timerRunning) return ETimer::kKeep;
  m_timerRunning = false;
  return ETimer::kStop;
}

void CLinkIndicator::IdentificationAnswered() { m_identificationPending = false; }

bool CLinkIndicator::OnSecondsTick() {
  if (!m_timerRunning) return false;
  if (m_lostSeconds < kMaxLostSeconds) ++m_lostSeconds;
  // The tick from 299 to 300 ends the count but keeps the value, and a value above 0 stops Lost
  // from starting the timer again.
  if (m_lostSeconds >= kMaxLostSeconds) m_timerRunning = false;
  return m_timerRunning;
}

CLinkIndicator::SStartStop CLinkIndicator::OnStartStop(bool linkStarted) {
  SStartStop s;
  s.linkStarted = !linkStarted;
  s.startStopImage = s.linkStarted ? kImageStarted : kImageStopped;
  s.indicatorVisible = s.linkStarted;
  if (linkStarted) s.indicator = Stopped();
  return s;
}

// Leaves m_readAllPending alone, so a read-all still waiting survives the stop.
CLinkIndicator::SDecision CLinkIndicator::Stopped() {
  SDecision d;
  d.indicatorChanged = true;
  d.connected = false;
  m_connected = false;
  d.secondsTimer = StopTimer();
  m_identificationPending = true;
  m_display = EDisplay::kNeverConnected;
  m_lostSeconds = 0;
  return d;
}

void CLinkIndicator::OnDeviceAddressChanged(bool linkStarted) {
  if (!linkStarted) m_readAllPending = true;
}

std::string CLinkIndicator::IndicatorText(const CLocalization& localization) const {
  return localization.GetString(m_connected ? IDS_CONNECTION_ACTIVE : IDS_CONNECTION_INACTIVE);
}

}  // namespace tarvik
