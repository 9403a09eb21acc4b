/*
 * Runs device operations over one serial or network port, with an optional modem in the path. An
 * operation takes the device lock, lets RunTransaction drive the master (repeating and redialing
 * on a modem connection), reads the result while still locked, and then reports it, applies
 * deferred settings and unlocks. Port operations use the same lock but release it without a
 * report. ChangePort must come first, because it creates the port, master and modem link that the
 * other calls check for through m_initialized. Three locks split the shared state: one for
 * creation, one for the device, one for the deferred settings.
 */
#include "core/devicelink/ModBusHelper.h"

#include <cstring>
#include <vector>

#include "core/base/CodePage.h"
#include "core/devicelink/CommTimeouts.h"

namespace tarvik {

namespace {

// Each thread's outcome of its last device call, with the link it was made on.
struct SThreadOutcome {
  // Null matches no link, so a thread that has made no call gets the default outcome from
  // CallOutcome.
  const CModBusHelper* link = nullptr;
  SDeviceOutcome outcome;
};
// There is one slot per thread, not one per link: a call on a second link replaces the outcome of
// the first, and CallOutcome on the first then returns the default.
thread_local SThreadOutcome t_outcome;

}  // namespace

CModBusHelper::CModBusHelper() = default;

CModBusHelper::~CModBusHelper() {
  // Hanging up a connected modem still reports its outcome; nobody is to
  // hear it.
  m_destroying = true;
  if (m_initialized) CloseConnection();
}

// --- Port ---

bool CModBusHelper::ChangePort(std::string_view name, const CCancelEvent* cancel) {
  bool reopen = true;
  {
    std::lock_guard guard(m_createLock);
    if (!m_initialized) {
      reopen = false;
      m_port = std::make_unique<CComPort>();
      m_port->SetReconnectAttempts(m_reconnectAttempts);
      m_port->Open(name, ComPortOverlappedWait, cancel);
      m_master = std::make_unique<CModbusMaster>(*m_port);
      m_modem = std::make_unique<CModemLink>(*m_port);
      // Set last, because other methods test this flag without m_createLock and then use the three
      // pointers at once.
      m_initialized = true;
    }
  }
  if (!reopen) {
    // Called after m_createLock is released, so a subscriber may call SetReconnectAttempts, which
    // takes that non-recursive mutex.
    NotifyPortOpened();
    return true;
  }
  bool ok = false;
  {
    if (!m_deviceLock.Lock()) return false;
    SReleaseOnExit release{m_deviceLock};
    // The call is ended while the old port is still in use; after the reopen the modem could no
    // longer be reached through it. HangUpModem takes the device lock itself, so this thread must
    // be able to take it again while holding it.
    if (m_connectionKind == ConnectionKind::Modem && m_modemConnected) HangUpModem();
    const SLineSettings settings = m_port->StoredLineSettings();
    const SCommTimeouts timeouts = m_port->StoredTimeouts();
    ok = m_port->Reopen(name, settings, timeouts, cancel);
  }
  NotifyPortOpened();
  return ok;
}

bool CModBusHelper::IsPortOpen(const CCancelEvent* stop) {
  if (!m_initialized) return false;
  if (!m_deviceLock.Lock(stop)) return false;
  SReleaseOnExit release{m_deviceLock};
  return m_port->IsOpen();
}

void CModBusHelper::NotifyPortOpened() {
  if (!IsPortOpen()) return;
  m_portOpened.Notify();
}

// Only a missing link is reported to the subscribers here. A failure of the port itself shows in
// the return value alone, since SReleaseOnExit unlocks without a notification. The same holds for
// the other settings and timeout methods that call NotifyResult.
bool CModBusHelper::ReadSettings(SLineSettings& settings) {
  if (!m_initialized) {
    NotifyResult();
    return false;
  }
  if (!m_deviceLock.Lock()) return false;
  SReleaseOnExit release{m_deviceLock};
  return m_port->GetLineSettings(settings);
}

bool CModBusHelper::SetSettings(const SLineSettings& settings, bool recomputeTimeouts) {
  if (!m_initialized) {
    NotifyResult();
    return false;
  }
  if (!m_deviceLock.Lock()) return false;
  SReleaseOnExit release{m_deviceLock};
  // Answers sent at the old speed cannot be read at the new one.
  if (settings.baud != m_port->StoredLineSettings().baud) m_master->SetInStep();
  bool ok = m_port->SetLineSettings(settings);
  // The call stands left of "&& ok" so that the timeouts are set even when the line settings
  // failed; the result is true only if both worked.
  if (recomputeTimeouts) ok = m_port->SetTimeouts(TimeoutsForLine(settings)) && ok;
  m_master->SetPreSendDelay(SilentIntervalMs(settings));
  return ok;
}

bool CModBusHelper::ReadTimeouts(SCommTimeouts& timeouts) {
  if (!m_initialized) {
    NotifyResult();
    return false;
  }
  if (!m_deviceLock.Lock()) return false;
  SReleaseOnExit release{m_deviceLock};
  return m_port->GetTimeouts(timeouts);
}

bool CModBusHelper::SetTimeouts(const SCommTimeouts& timeouts) {
  if (!m_initialized) {
    NotifyResult();
    return false;
  }
  if (!m_deviceLock.Lock()) return false;
  SReleaseOnExit release{m_deviceLock};
  return m_port->SetTimeouts(timeouts);
}

bool CModBusHelper::IncreaseReadTimeout(std::uint32_t ms) {
  SCommTimeouts t;
  if (!ReadTimeouts(t)) return false;
  t.ReadTotalTimeoutConstant += ms;
  return SetTimeouts(t);
}

bool CModBusHelper::DecreaseReadTimeout(std::uint32_t ms) {
  if (!m_initialized) return false;
  if (!m_deviceLock.Lock()) return false;
  SReleaseOnExit release{m_deviceLock};
  // From the stored value, so that a port that closed while the timeout was
  // lengthened gets its own timeout back when it opens again.
  SCommTimeouts t = m_port->StoredTimeouts();
  t.ReadTotalTimeoutConstant -= ms;
  if (m_port->SetTimeouts(t)) return true;
  // The port refused the value, so it is only stored for the next open. With 1000 ms lengthened by
  // 1500 to 2500, this stores 1000 again. The result stays false because nothing was applied.
  m_port->StoreTimeouts(t);
  return false;
}

void CModBusHelper::SetReconnectAttempts(int attempts) {
  // Shares the lock with the creation in ChangePort: either the port exists and gets the number
  // here, or it is created later and takes it from m_reconnectAttempts.
  std::lock_guard guard(m_createLock);
  m_reconnectAttempts = attempts;
  if (m_port) m_port->SetReconnectAttempts(attempts);
}

bool CModBusHelper::CloseConnection() {
  if (!m_initialized) return false;
  // First end the I/O of whichever thread holds the lock, then wait for it.
  m_closing = true;
  m_port->GetCancelEvent().Set();
  if (!m_deviceLock.Lock()) {
    m_closing = false;
    return false;
  }
  SReleaseOnExit release{m_deviceLock};
  m_closing = false;
  // Must come before the hang-up, which still talks through this port and would otherwise meet the
  // cancel request meant for the other thread's I/O.
  m_port->ClearCancelState();
  if (m_modemConnected) HangUpModem();
  m_port->Purge();
  return m_port->Close();
}

// --- Lock and notification ---

bool CModBusHelper::BeginOperation(const CCancelEvent* stop) {
  if (!m_initialized) {
    NotifyResult();
    return false;
  }
  return LockDevice(stop);
}

bool CModBusHelper::LockDevice(const CCancelEvent* stop) {
  if (m_deviceLock.Lock(stop)) return true;
  // Recorded directly instead of through NotifyResult: without the lock, the master's last error
  // belongs to another thread's operation. Subscribers hear nothing and no error is counted.
  RecordCallOutcome({true, ModbusError::Cancelled, ModemStatus::Success});
  return false;
}

void CModBusHelper::RecordCallOutcome(const SDeviceOutcome& outcome) const {
  t_outcome.link = this;
  t_outcome.outcome = outcome;
}

SDeviceOutcome CModBusHelper::CallOutcome() const {
  if (t_outcome.link != this) return {};
  return t_outcome.outcome;
}

// The order matters. The outcome is read before another thread can start an exchange that replaces
// it, and the deferred settings reach the port before the next operation can begin.
void CModBusHelper::UnlockDevice() {
  NotifyResult();
  ApplyDeferredSettings();
  m_deviceLock.Unlock();
}

// Not a plain getter: each call that finds no modem channel adds one to the extra errors, so call
// it once per reported outcome.
ModemStatus CModBusHelper::CurrentModemStatus() {
  if (m_connectionKind == ConnectionKind::Direct) return ModemStatus::Success;
  const ModemStatus status = m_initialized ? m_modem->GetLastStatus() : ModemStatus::NoModemChannel;
  if (status == ModemStatus::NoModemChannel) ++m_extraErrors;
  return status;
}

void CModBusHelper::Notify(ModbusError error, ModemStatus status) {
  if (!m_destroying) m_resultReported.Notify(error, status);
}

void CModBusHelper::NotifyResult() {
  const ModbusError error = m_initialized ? m_master->GetLastError() : ModbusError::NotInitialized;
  const ModemStatus status = CurrentModemStatus();
  const bool modemFailed = m_initialized && m_connectionKind == ConnectionKind::Modem && m_modem->GetLastFailed();
  // The link test comes first because m_master is null without a link. On a modem connection a
  // failed modem exchange marks the outcome as failed even if the master's last exchange
  // succeeded.
  RecordCallOutcome({!m_initialized || m_master->GetLastFailed() || modemFailed, error, status});
  if (error == ModbusError::Success && status == ModemStatus::Success) {
    Notify(ModbusError::Success, ModemStatus::Success);
    return;
  }
  if (error == ModbusError::NotInitialized) ++m_extraErrors;
  Notify(error, status);
}

// --- Deferred settings ---

void CModBusHelper::SetPendingModemDelay(std::uint32_t newDelay, std::uint32_t oldDelay) {
  std::lock_guard guard(m_deferredLock);
  // Changes typed one after another before the next operation: the port
  // still runs with the delay of the first one's old value.
  if (!m_modemDelayPending) m_oldModemDelay = oldDelay;
  m_modemDelayPending = true;
  m_newModemDelay = newDelay;
}

void CModBusHelper::SetPendingRetryCount(int count) {
  std::lock_guard guard(m_deferredLock);
  m_retryCountPending = true;
  m_pendingRetryCount = count;
}

// Example: the set-up applied 700. A waiting change from 500 to 700 is dropped, while one from 500
// to 900 becomes 700 to 900 and later adds only 200.
void CModBusHelper::DiscardPendingModemDelay(std::uint32_t applied) {
  std::lock_guard guard(m_deferredLock);
  if (!m_modemDelayPending) return;
  if (m_newModemDelay == applied) {
    m_modemDelayPending = false;
    return;
  }
  // Typed after the set-up read the settings: only the step from what the
  // set-up applied is still to come.
  m_oldModemDelay = applied;
}

// Touches the port and master, so the caller should hold the device lock, as UnlockDevice does;
// m_deferredLock is taken inside it.
void CModBusHelper::ApplyDeferredSettings() {
  std::lock_guard guard(m_deferredLock);
  if (m_modemDelayPending) {
    m_modemDelayPending = false;
    if (m_initialized) {
      SCommTimeouts t = m_port->StoredTimeouts();
      // Adds only the step, which keeps the rest of the timeout. A decrease works through unsigned
      // wrap-around: going from 500 to 300 on a 32-bit constant of 2000 gives 1800.
      t.ReadTotalTimeoutConstant += m_newModemDelay - m_oldModemDelay;
      m_port->SetTimeouts(t);
    }
  }
  if (m_retryCountPending) {
    m_retryCountPending = false;
    if (m_initialized) m_master->SetRetryCount(m_pendingRetryCount);
  }
}

// --- Transactions ---

void CModBusHelper::RunTransaction(const std::function<void()>& transaction, const CCancelEvent* stop) {
  for (int round = 0;; ++round) {
    const bool modem = m_connectionKind == ConnectionKind::Modem;
    if (!modem || m_modemConnected) transaction();
    // A direct connection gets exactly one try here, whatever its result; the rounds below serve
    // modem connections only.
    if (!modem || !m_master->GetLastFailed()) {
      m_modemLinkBroken = false;
      return;
    }
    const ModbusError error = m_master->GetLastError();
    // These four codes mean that no usable answer came through, which is taken as a broken link.
    // Any other failure returns at once, unless the link was already marked broken.
    if (error == ModbusError::Timeout || error == ModbusError::CrcError || error == ModbusError::WrongSlaveAddress ||
        error == ModbusError::WrongFunction) {
      m_modemLinkBroken = true;
    } else if (!m_modemLinkBroken) {
      return;
    }
    // The modem link is broken.
    bool redialed = false;
    // Rounds 0, 1 and 2 may each end in a redial and round 3 gives up, so a transaction runs at
    // most four times with three redials between. A redial that fails still uses up its round.
    if (round == 3) {
      if (!m_destroying) m_linkLost.Notify();
      return;
    }
    if (!m_initialized) NotifyResult();  // no modem channel: nothing to repair
    if (!GetPhoneNumber().empty() && m_modemLinkBroken) redialed = RedialModem(stop);
    // A stop ends the rounds without the link-lost notification, since the caller asked for the
    // end.
    if (!redialed && stop && stop->IsSet()) return;
    // The connection is being closed from another thread: the rounds would
    // only run into the cancelled port and report the link lost for nothing.
    if (!redialed && m_closing.load()) return;
  }
}

std::unique_ptr<SReadBuffer> CModBusHelper::ReadRegisters(std::uint8_t address, std::uint16_t start,
                                                          std::uint16_t count, const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return nullptr;
  SUnlockOnExit unlock{*this};
  auto data = std::make_unique<SReadBuffer>();
  RunTransaction([&] { m_master->ReadHoldingRegisters(address, start, count, *data, stop); }, stop);
  // Judged while the lock is still held: UnlockDevice runs from the destructor of `unlock`, after
  // the return value has been made.
  if (m_master->GetLastFailed() || data->empty()) return nullptr;
  return data;
}

bool CModBusHelper::WriteRegisters(std::uint8_t address, std::uint16_t start, std::uint16_t count,
                                   const std::uint8_t* bytes, const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return false;
  SUnlockOnExit unlock{*this};
  RunTransaction([&] { m_master->WriteMultipleRegisters(address, start, count, bytes, stop); }, stop);
  return !m_master->GetLastFailed();
}

std::unique_ptr<std::string> CModBusHelper::GetSlaveId(std::uint8_t address, const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return nullptr;
  SUnlockOnExit unlock{*this};
  SReadBuffer data;
  RunTransaction([&] { m_master->ReportSlaveId(address, data, stop); }, stop);
  if (m_master->GetLastFailed() || data.empty()) return nullptr;
  const char* text = reinterpret_cast<const char*>(data.data.data());
  // The length is bounded by the buffer because the answer need not contain a terminating zero.
  // Four bytes "A", "B", 0, "C" give "AB"; without a zero all bytes count.
  return std::make_unique<std::string>(FromDeviceText(std::string_view(text, ::strnlen(text, data.size()))));
}

// --- Statistics ---

SNetworkStatistics CModBusHelper::GetNetworkStatistics() const {
  SNetworkStatistics s;
  s.errors = m_extraErrors.load();
  if (m_initialized) {
    s.packets = m_master->GetPacketCount() + m_modem->GetPacketCount();
    s.errors += m_master->GetErrorCount() + m_modem->GetErrorCount();
  }
  return s;
}

void CModBusHelper::ResetCounters() {
  m_extraErrors = 0;
  if (m_initialized) {
    m_master->ResetCounters();
    m_modem->ResetCounters();
  }
}

}  // namespace tarvik
