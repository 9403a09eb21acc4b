#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/ArchivingScheduleParameters.h"
#include "core/base/CancelEvent.h"
#include "core/base/Subscription.h"
#include "core/devicelink/AdjustmentResult.h"
#include "core/devicelink/CardFileRead.h"
#include "core/devicelink/CardStatus.h"
#include "core/devicelink/CardTransferOutcome.h"
#include "core/devicelink/ChannelOperationalParameters.h"
#include "core/devicelink/ComPort.h"
#include "core/devicelink/CurrentChannelArchiveParameters.h"
#include "core/devicelink/DeviceLock.h"
#include "core/devicelink/DeviceOutcome.h"
#include "core/devicelink/FileInfo.h"
#include "core/devicelink/FileServiceCodec.h"
#include "core/devicelink/GlobalArchiveParameters.h"
#include "core/devicelink/IndividualArchiveParameters.h"
#include "core/devicelink/ModbusError.h"
#include "core/devicelink/ModbusMaster.h"
#include "core/devicelink/ModemLink.h"
#include "core/devicelink/ModemStatus.h"
#include "core/devicelink/NetParameters.h"
#include "core/devicelink/NetworkStatistics.h"
#include "core/devicelink/ReadBuffer.h"
#include "core/devicelink/TarvikDateTime.h"
#include "core/devicelink/TarvikState.h"

namespace tarvik {

// The device link: the one way to the logger. Each device operation is a
// method that takes the device address first and an optional stop event last,
// holds the device lock for its whole duration, runs its transactions through
// the master and the port, and reports its outcome (ResultReported).
class CModBusHelper {
 public:
  enum class ConnectionKind { Direct = 0, Modem = 1 };

  CModBusHelper();
  ~CModBusHelper();
  CModBusHelper(const CModBusHelper&) = delete;
  CModBusHelper& operator=(const CModBusHelper&) = delete;

  // --- Port ---

  // The first call creates port and master and opens the name (a failed open
  // still creates them) and returns true. Later calls reopen the port under
  // the new name with the line settings and timeouts it had. `cancel` ends a
  // network connect at once.
  bool ChangePort(std::string_view name, const CCancelEvent* cancel = nullptr);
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
  // True when the port exists and is open. Takes the device lock for the
  // look, so it waits for an operation of another thread; false at once when
  // `stop` is set.
  bool IsPortOpen(const CCancelEvent* stop = nullptr);
  // The look for the window's thread, which never waits for the device
  // lock: whether the port is open as far as the last open or close went.
  bool IsPortOpenNow() const { return m_initialized && m_port->IsOpenNow(); }
  // Reopen attempts of the port after a hard error (also before the port
  // exists; applied when it is created).
  void SetReconnectAttempts(int attempts);

  // --- Lock and notification ---

  // False when the stop event ended the wait; the calling thread's outcome
  // is then "cancelled".
  bool LockDevice(const CCancelEvent* stop = nullptr);
  // The start of every device operation: without a link it reports "not
  // initialized" and fails; otherwise it takes the device lock (false when
  // the stop event ended the wait). The caller unlocks with UnlockDevice.
  bool BeginOperation(const CCancelEvent* stop);
  // NotifyResult, ApplyDeferredSettings, then the lock is released.
  void UnlockDevice();
  // Reports the last outcome (the master's last error, 34 without a master,
  // and the modem status) through ResultReported, and keeps it as the
  // calling thread's outcome.
  void NotifyResult();
  // The outcome of the calling thread's last device call on this link, taken
  // when that call ended (under the device lock): whatever other threads do
  // on the link afterwards does not change it. A thread that made no call on
  // this link gets a failed outcome with code 34.
  SDeviceOutcome CallOutcome() const;

  // --- Notifications (subscribers must not block) ---

  // The outcome of every device operation as it ends: the last exchange's
  // code (34 without a link) and the modem status (0 on a direct
  // connection). Called on the operation's thread with the device lock held;
  // without a link (code 34) no lock is held.
  CNotifier<ModbusError, ModemStatus>& ResultReported() { return m_resultReported; }
  // A broken modem link could not be repaired by three redials: the link is
  // to be stopped. Called on the thread whose exchange gave up, with the
  // device lock held.
  CNotifier<>& LinkLost() { return m_linkLost; }
  // ChangePort has opened the port. Called on the thread of ChangePort, no
  // lock held.
  CNotifier<>& PortOpened() { return m_portOpened; }
  // The link set-up has configured the link from the settings (line,
  // timeouts, connection kind, the dial): a display of the link refreshes.
  // Called on the thread that set the link up, no lock held.
  CNotifier<>& LinkConfigured() { return m_linkConfigured; }

  // --- Deferred settings: applied at the end of the next operation ---

  void SetPendingModemDelay(std::uint32_t newDelay, std::uint32_t oldDelay);
  void SetPendingRetryCount(int count);
  void ApplyDeferredSettings();
  // The link was set up again with the stored modem delay `applied`: a
  // change still waiting for that same delay is dropped, so it counts once
  // (one typed meanwhile, to another value, still comes).
  void DiscardPendingModemDelay(std::uint32_t applied);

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

  // --- The logger's records (register map) ---
  // Readers return a new record, or null on failure; writers return whether
  // the write transaction succeeded.

  std::unique_ptr<SNetParameters> ReadNetParameters(std::uint8_t address, const CCancelEvent* stop = nullptr);
  bool WriteNetParameters(std::uint8_t address, const SNetParameters& p, const CCancelEvent* stop = nullptr);
  std::unique_ptr<SGlobalArchiveParameters> ReadGlobalArchiveParameters(std::uint8_t address,
                                                                        const CCancelEvent* stop = nullptr);
  bool WriteGlobalArchiveParameters(std::uint8_t address, const SGlobalArchiveParameters& p,
                                    const CCancelEvent* stop = nullptr);
  std::unique_ptr<STarvikDateTime> ReadDateTime(std::uint8_t address, const CCancelEvent* stop = nullptr);
  bool WriteDateTime(std::uint8_t address, const STarvikDateTime& t, const CCancelEvent* stop = nullptr);
  std::unique_ptr<STarvikState> ReadTarvikState(std::uint8_t address, const CCancelEvent* stop = nullptr);
  bool ReadScheduleParameters(std::uint8_t address, CArchivingScheduleParameters& schedule,
                              const CCancelEvent* stop = nullptr);
  bool WriteScheduleParameters(std::uint8_t address, const CArchivingScheduleParameters& schedule,
                               const CCancelEvent* stop = nullptr);
  // The logger adjusts its current inputs while it answers this read, which
  // takes it more than a second: the read timeout is lengthened by 1500 ms.
  std::unique_ptr<SAdjustmentResult> AdjustCurrentChannels(std::uint8_t address, const CCancelEvent* stop = nullptr);
  // The 16-byte key as eight little-endian words; a null key sends nothing.
  bool WriteDigitalSignatureKey(std::uint8_t address, const std::uint8_t* key, const CCancelEvent* stop = nullptr);

  // One archive channel (0..63; any other number fails without traffic).
  std::unique_ptr<SIndividualArchiveParameters> ReadIndividualArchiveParameters(std::uint8_t address, int channel,
                                                                                const CCancelEvent* stop = nullptr);
  // The block is chosen by the record's channel number.
  bool WriteIndividualArchiveParameters(std::uint8_t address, const SIndividualArchiveParameters& p,
                                        const CCancelEvent* stop = nullptr);
  // Channels 0..63 in order; from the first that cannot be read on, the
  // entries are zero-filled with channel number -1.
  std::unique_ptr<std::array<SIndividualArchiveParameters, kChannelCount>> ReadAllChannels(
      std::uint8_t address, const CCancelEvent* stop = nullptr);
  // Writes channels in order and stops at the first failure.
  bool WriteAllChannels(std::uint8_t address, const std::array<SIndividualArchiveParameters, kChannelCount>& channels,
                        const CCancelEvent* stop = nullptr);
  std::unique_ptr<CurrentChannels> ReadCurrentChannelParameters(std::uint8_t address,
                                                                const CCancelEvent* stop = nullptr);
  bool WriteCurrentChannelParameters(std::uint8_t address, const CurrentChannels& inputs,
                                     const CCancelEvent* stop = nullptr);
  // Live values in two blocks (channels 0-39, 40-63); the channels of a block
  // that fails, and of every later one, keep the state "not read". Null only
  // when the lock could not be taken (or there is no link).
  std::unique_ptr<ChannelOperationalValues> ReadChannelOperationalParameters(std::uint8_t address,
                                                                             const CCancelEvent* stop = nullptr);

  // --- The memory card (file service) ---
  // Card paths use "\" and the card's root is "\"; they are UTF-8 here and go
  // to the logger in its code page. "Slow" lengthens the read timeout for the
  // call. Busy (8) and action-in-progress (7) answers are repeated until the
  // stop event is set.

  // One entry; `result` receives the exchange's outcome (Cancelled when the
  // lock could not be taken).
  bool GetDirectoryInfo(std::uint8_t address, const std::string& cardPath, SFileInfo& info, bool slow,
                        const CCancelEvent* stop = nullptr, ModbusError* result = nullptr);
  bool GetDirectoryItemInfo(std::uint8_t address, std::uint16_t item, SFileInfo& info, bool slow,
                            const CCancelEvent* stop = nullptr, ModbusError* result = nullptr);
  // The entries of a folder; `pattern` is the folder followed by "\*.*".
  // "." is left out; the listing ends at the first failure (normally "no
  // more files"), at a name it has already returned, or after `maxEntries`
  // entries. With `holdLock` the device lock is held for the whole listing.
  // `outcome` receives how it ended.
  std::vector<SFileInfo> GetDirectoryListing(std::uint8_t address, const std::string& pattern, bool holdLock,
                                             const CCancelEvent* stop = nullptr, SListingOutcome* outcome = nullptr,
                                             std::size_t maxEntries = kMaxListingEntries);
  // One chunk of a file (at most 246 bytes) into `buffer`; true when the lock
  // was taken. `result` receives the exchange's outcome as it stood when the
  // exchange ended (Cancelled when the lock could not be taken).
  bool ReadFileFirst(std::uint8_t address, const std::string& cardPath, std::uint32_t offset, SReadBuffer& buffer,
                     bool slow, const CCancelEvent* stop = nullptr, ModbusError* result = nullptr);
  bool ReadFileNext(std::uint8_t address, std::uint32_t offset, SReadBuffer& buffer, bool slow,
                    const CCancelEvent* stop = nullptr, ModbusError* result = nullptr);
  // Reads a card file from the request's offset to its listed size and
  // hands each chunk to `sink` as it comes, advancing the request's counters
  // by the bytes the sink takes. Reads nothing for a folder (FileReadError).
  // A sink that refuses a chunk ends the read with its errno as the local
  // error. The outcome is judged by the read's own exchanges, whatever other
  // threads do on the link between the chunks.
  SFileReadOutcome ReadFile(std::uint8_t address, const SCardFileRead& read, const ChunkSink& sink,
                            const CCancelEvent* stop = nullptr);
  // Deletes a file, or a folder with everything in it (depth first).
  bool DeleteItem(std::uint8_t address, const std::string& cardPath, bool isFolder, bool holdLock,
                  const CCancelEvent* stop = nullptr);
  std::unique_ptr<SCardStatus> GetCardStatus(std::uint8_t address, const CCancelEvent* stop = nullptr);

  // --- The modem channel ---
  // Each takes the device lock and ends with the common notification;
  // without a link they notify and fail.

  // "AT+IPR=" and the rate as text (1 to 6 characters, otherwise nothing is
  // sent and the result is false), with retries; success is "OK".
  bool SetModemSerialBaudRate(std::string_view baud, const CCancelEvent* stop = nullptr);
  // Dials the number once ("ATD"), with the read timeout lengthened by
  // kDialTimeMs. The speed of the "CONNECT" answer, or 0. The number is kept
  // for redialing, also when the dial failed.
  std::uint32_t ModemConnect(const std::string& phone, const CCancelEvent* stop = nullptr);
  // "ATH" with retries and the read timeout lengthened by kHangUpTimeMs;
  // success clears the connected flag.
  bool ModemDisconnect(const CCancelEvent* stop = nullptr);
  // The escape "+++" with retries; "OK" or the 9-byte "ERROR" counts as
  // success.
  bool ModemSwitchToCommandMode(const CCancelEvent* stop = nullptr);
  // Switches the modem to command mode and hangs up (each with its own
  // outcome; neither depends on the other). True when both were answered.
  bool HangUpModem(const CCancelEvent* stop = nullptr);
  static constexpr std::size_t kMaxModemBaudText = 6;
  static constexpr std::uint32_t kDialTimeMs = 60000;
  static constexpr std::uint32_t kHangUpTimeMs = 15000;
  // Pre-send delay of the master once a dial has connected.
  static constexpr std::uint32_t kModemPreSendDelayMs = 50;

  // --- State ---

  bool IsInitialized() const { return m_initialized.load(); }
  CModbusMaster* GetMaster() { return m_master.get(); }
  CComPort* GetPort() { return m_port.get(); }
  ConnectionKind GetConnectionKind() const { return m_connectionKind.load(); }
  void SetConnectionKind(ConnectionKind kind) { m_connectionKind = kind; }
  CModemLink* GetModemLink() { return m_modem.get(); }
  bool IsModemConnected() const { return m_modemConnected.load(); }
  bool IsModemLinkBroken() const { return m_modemLinkBroken.load(); }
  // The number of the last dial (for redialing).
  std::string GetPhoneNumber();

  SNetworkStatistics GetNetworkStatistics() const;
  void ResetCounters();

 private:
  // Unlocks (with the notification) when the scope ends. Not copyable: a
  // copy's end would unlock early.
  struct SUnlockOnExit {
    explicit SUnlockOnExit(CModBusHelper& h) : helper(h) {}
    ~SUnlockOnExit() { helper.UnlockDevice(); }
    SUnlockOnExit(const SUnlockOnExit&) = delete;
    SUnlockOnExit& operator=(const SUnlockOnExit&) = delete;
    CModBusHelper& helper;
  };
  // Releases the lock without notification (the port operations).
  struct SReleaseOnExit {
    CDeviceLock& lock;
    ~SReleaseOnExit() { lock.Unlock(); }
  };

  // One register read or write under the lock the caller holds; the
  // registers are host-order values, big-endian on the wire.
  bool TransactRead(std::uint8_t address, std::uint16_t start, std::span<std::uint16_t> regs, const CCancelEvent* stop);
  bool TransactWrite(std::uint8_t address, std::uint16_t start, std::span<const std::uint16_t> regs,
                     const CCancelEvent* stop);
  // One file-service transaction (under the lock the caller holds),
  // repeated while the logger answers busy or action in progress.
  void FileServiceRepeated(std::uint8_t address, EFileService subfunction, const std::vector<std::uint8_t>& data,
                           SReadBuffer& answer, const CCancelEvent* stop);
  bool DirectoryEntry(std::uint8_t address, EFileService subfunction, const std::vector<std::uint8_t>& data,
                      SFileInfo& info, bool slow, const CCancelEvent* stop, ModbusError* result);
  // The outcome of the exchange that just ended (under the lock the caller
  // holds): its code, Success when it did not fail.
  ModbusError ExchangeResult() const;

  template <typename Record, std::size_t N, typename Decode>
  std::unique_ptr<Record> ReadRecord(std::uint8_t address, std::uint16_t start, Decode decode,
                                     const CCancelEvent* stop);
  template <std::size_t N>
  bool WriteRecord(std::uint8_t address, std::uint16_t start, const std::array<std::uint16_t, N>& regs,
                   const CCancelEvent* stop);

  ModemStatus CurrentModemStatus();
  void RecordCallOutcome(const SDeviceOutcome& outcome) const;
  // Tells the port-opened subscribers, when the port is open.
  void NotifyPortOpened();
  void Notify(ModbusError error, ModemStatus status);
  // Modem link repair: clears the broken mark, hangs up a connected modem
  // and dials the stored number again; true when it connected.
  bool RedialModem(const CCancelEvent* stop);

  std::unique_ptr<CComPort> m_port;
  std::unique_ptr<CModbusMaster> m_master;
  std::unique_ptr<CModemLink> m_modem;
  std::atomic<bool> m_initialized{false};
  std::mutex m_createLock;
  int m_reconnectAttempts = 0;

  std::atomic<ConnectionKind> m_connectionKind{ConnectionKind::Direct};
  std::mutex m_phoneLock;  // the number is read by the windows
  std::string m_phoneNumber;
  std::atomic<bool> m_modemConnected{false};
  std::atomic<bool> m_modemLinkBroken{false};
  // CloseConnection is waiting for the operation in progress to end.
  std::atomic<bool> m_closing{false};
  std::atomic<std::uint32_t> m_extraErrors{0};

  std::mutex m_deferredLock;
  bool m_modemDelayPending = false;
  std::uint32_t m_newModemDelay = 0;
  std::uint32_t m_oldModemDelay = 0;
  bool m_retryCountPending = false;
  int m_pendingRetryCount = 0;

  // Set while the link goes: what its closing does is told to nobody.
  std::atomic<bool> m_destroying{false};
  CNotifier<ModbusError, ModemStatus> m_resultReported;
  CNotifier<> m_linkLost;
  CNotifier<> m_portOpened;
  CNotifier<> m_linkConfigured;

  CDeviceLock m_deviceLock;
};

}  // namespace tarvik
