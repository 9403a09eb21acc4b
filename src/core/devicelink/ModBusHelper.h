#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "devicelink/ComPort.h"
#include "devicelink/DeviceLock.h"
#include "devicelink/ModbusError.h"
#include "devicelink/ModbusMaster.h"
#include "devicelink/ModemStatus.h"
#include "devicelink/NetworkStatistics.h"
#include "devicelink/ReadBuffer.h"
#include "operations/CancelEvent.h"

namespace tarvik {

// The device link: the one way to the logger. Each device operation is a
// method that takes the device address first and an optional stop event last,
// holds the device lock for its whole duration, runs its transactions through
// the master and the port, and reports its outcome to the result handlers.
class CModBusHelper {
 public:
  enum class ConnectionKind { Direct = 0, Modem = 1 };

  // Called on the thread of the operation after every operation; must not
  // block (the window side turns it into a queued call).
  using ResultHandler = std::function<void(ModbusError, ModemStatus)>;
  // The modem link could not be repaired: the link is to be stopped.
  using LinkLostHandler = std::function<void()>;

  CModBusHelper();
  ~CModBusHelper();
  CModBusHelper(const CModBusHelper&) = delete;
  CModBusHelper& operator=(const CModBusHelper&) = delete;

  // The process-wide instance, created on first use.
  static CModBusHelper& GetInstance();
  // Destroys the process-wide instance (closing its connection); a second
  // call finds nothing.
  static void ReleaseInstance();

  // --- Port ---

  // The first call creates port and master and opens the name (a failed open
  // still creates them) and returns true. Later calls reopen the port under
  // the new name with the line settings and timeouts it had.
  bool ChangePort(std::string_view name, ComPortMode mode = ComPortOverlappedWait);
  bool ReadSettings(SLineSettings& settings);
  // Applies the line settings and, with `recomputeTimeouts`, the default
  // timeouts of that line. The pre-send delay becomes the line's 3.5
  // character silent interval in every case.
  bool SetSettings(const SLineSettings& settings, bool recomputeTimeouts);
  bool ReadTimeouts(SCommTimeouts& timeouts);
  bool SetTimeouts(const SCommTimeouts& timeouts);
  // Ends a read or write of another thread at once, then closes the port.
  // False without a master or when the port could not be closed.
  bool CloseConnection();
  // Lengthen or shorten the read total timeout constant for one operation.
  bool IncreaseReadTimeout(std::uint32_t ms);
  bool DecreaseReadTimeout(std::uint32_t ms);
  // Reopen attempts of the port after a hard error (also before the port
  // exists; applied when it is created).
  void SetReconnectAttempts(int attempts);

  // --- Lock and notification ---

  bool LockDevice(const CCancelEvent* stop = nullptr);
  // NotifyResult, ApplyDeferredSettings, then the lock is released.
  void UnlockDevice();
  // Reports the last outcome (the master's last error, 34 without a master,
  // and the modem status) to both result handlers.
  void NotifyResult();
  void SetStatusPaneHandler(ResultHandler handler);
  void SetMainWindowHandler(ResultHandler handler);
  void SetLinkLostHandler(LinkLostHandler handler);

  // --- Deferred settings: applied at the end of the next operation ---

  void SetPendingModemDelay(std::uint32_t newDelay, std::uint32_t oldDelay);
  void SetPendingRetryCount(int count);
  void ApplyDeferredSettings();

  // --- Transactions ---

  // Runs one transaction of the master (the callback) and, on a modem
  // connection, repairs a broken modem link between rounds.
  void RunTransaction(const std::function<void()>& transaction, const CCancelEvent* stop);

  // Reads registers; the count × 2 data bytes, or null on failure.
  std::unique_ptr<SReadBuffer> ReadRegisters(std::uint8_t address, std::uint16_t start, std::uint16_t count,
                                             const CCancelEvent* stop = nullptr);
  // Writes count registers from count × 2 bytes (big-endian registers).
  bool WriteRegisters(std::uint8_t address, std::uint16_t start, std::uint16_t count, const std::uint8_t* bytes,
                      const CCancelEvent* stop = nullptr);
  // The logger's identification text (converted from the device code page),
  // or null on failure.
  std::unique_ptr<std::string> GetSlaveId(std::uint8_t address, const CCancelEvent* stop = nullptr);

  // --- State ---

  bool IsInitialized() const { return m_initialized.load(); }
  CModbusMaster* GetMaster() { return m_master.get(); }
  CComPort* GetPort() { return m_port.get(); }
  ConnectionKind GetConnectionKind() const { return m_connectionKind; }
  void SetConnectionKind(ConnectionKind kind) { m_connectionKind = kind; }
  bool IsModemConnected() const { return m_modemConnected; }
  bool IsModemLinkBroken() const { return m_modemLinkBroken; }

  SNetworkStatistics GetNetworkStatistics() const;
  void ResetCounters();

 private:
  struct SUnlockOnExit {
    CModBusHelper& helper;
    ~SUnlockOnExit() { helper.UnlockDevice(); }
  };
  // Releases the lock without notification (the port operations).
  struct SReleaseOnExit {
    CDeviceLock& lock;
    ~SReleaseOnExit() { lock.Unlock(); }
  };

  ModemStatus CurrentModemStatus();
  void Notify(ModbusError error, ModemStatus status);
  // Modem link repair (dial the stored number again); belongs to the modem
  // channel, which this link does not have yet: no redial happens.
  bool RedialModem(const CCancelEvent* stop);
  // Switches a connected modem to command mode and hangs up; nothing to do
  // without a modem channel.
  void HangUpModem();

  std::unique_ptr<CComPort> m_port;
  std::unique_ptr<CModbusMaster> m_master;
  std::atomic<bool> m_initialized{false};
  std::mutex m_createLock;
  int m_reconnectAttempts = 0;

  ConnectionKind m_connectionKind = ConnectionKind::Direct;
  std::string m_phoneNumber;
  bool m_modemConnected = false;
  bool m_modemLinkBroken = false;
  std::atomic<std::uint32_t> m_extraErrors{0};

  std::mutex m_deferredLock;
  bool m_modemDelayPending = false;
  std::uint32_t m_newModemDelay = 0;
  std::uint32_t m_oldModemDelay = 0;
  bool m_retryCountPending = false;
  int m_pendingRetryCount = 0;

  std::mutex m_handlerLock;
  ResultHandler m_statusPaneHandler;
  ResultHandler m_mainWindowHandler;
  LinkLostHandler m_linkLostHandler;

  CDeviceLock m_deviceLock;
};

}  // namespace tarvik
