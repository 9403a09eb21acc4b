#pragma once

#include <memory>

#include "core/devicelink/LineDevice.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/devicelink/CommTimeouts.h"
#include "core/devicelink/LineSettings.h"
#include "core/base/CancelEvent.h"

namespace tarvik {

// How port I/O waits. Every port of the device link is opened with
// ComPortOverlappedWait: each read and write waits for its completion, the
// port's cancel event or the caller's cancel event, whichever comes first.
enum ComPortMode { ComPortSynchronous = 0, ComPortOverlapped = 1, ComPortOverlappedWait = 2 };

// The device link's line: a serial terminal or a TCP stream to a serial
// device server (ILineDevice), on a non-blocking descriptor; every wait is a
// poll() on the descriptor and the cancel events, and the timeouts, the
// cancellation and the reconnection are the same for both.
class CComPort {
 public:
  static constexpr int kCancelled = -2;
  static constexpr int kError = -1;
  // Wait between two reconnection attempts.
  static constexpr int kReconnectWaitMs = 1000;

  CComPort();
  ~CComPort();
  CComPort(const CComPort&) = delete;
  CComPort& operator=(const CComPort&) = delete;

  // "ttyUSB0" and "/dev/ttyUSB0" both open /dev/ttyUSB0 and are stored as
  // "ttyUSB0"; an absolute path elsewhere (a pseudo-terminal, a link) is
  // stored and opened as it is; "tcp://host:port" and "rfc2217://host:port"
  // connect to a serial device server.
  static std::string StoredName(std::string_view name);
  static std::string DevicePath(std::string_view storedName);

  // Opens the port exclusively in raw mode. A port without stored line
  // settings takes over the terminal's current ones (and the default
  // timeouts for them); otherwise the stored ones are applied.
  // `cancel` ends a network connect at once (as the port's own event does).
  bool Open(std::string_view name, ComPortMode mode = ComPortOverlappedWait, const CCancelEvent* cancel = nullptr);
  // Closes the descriptor; true when the port is closed afterwards.
  bool Close();
  // Close, open the name, apply the line settings and the timeouts.
  bool Reopen(std::string_view name, const SLineSettings& settings, const SCommTimeouts& timeouts,
              const CCancelEvent* cancel = nullptr);
  bool IsOpen() const { return m_fd >= 0; }
  // The same look for other threads (the windows' displays): never waits,
  // and may be a moment behind a reconnection in progress.
  bool IsOpenNow() const { return m_openNow.load(); }
  const std::string& GetName() const { return m_name; }
  // The line's speed and framing can be set from here: a serial port, or a
  // device server spoken to with RFC 2217 (not a raw TCP stream).
  bool SetsLineSpeed() const { return !m_device || m_device->SetsLineSpeed(); }
  // errno of the last failed system call (for messages).
  int GetLastSystemError() const { return m_lastErrno; }

  // The line settings of the open port, as the driver has them.
  bool GetLineSettings(SLineSettings& settings);
  // Applies the line settings; on success they are stored.
  bool SetLineSettings(const SLineSettings& settings);
  bool GetTimeouts(SCommTimeouts& timeouts) const;
  // Stores the timeouts; fails on a closed port.
  bool SetTimeouts(const SCommTimeouts& timeouts);
  // Keeps the timeouts for the next open without applying them (a lengthened
  // timeout is put back even when the port closed in the meantime).
  void StoreTimeouts(const SCommTimeouts& timeouts) { m_timeouts = timeouts; }
  const SLineSettings& StoredLineSettings() const { return m_settings; }
  const SCommTimeouts& StoredTimeouts() const { return m_timeouts; }

  // Drops unread input and unsent output.
  bool Purge();
  // Writes all bytes (input and output are purged first). Returns the count
  // written, kCancelled or kError.
  int Write(const std::uint8_t* data, int count, const CCancelEvent* cancel = nullptr);
  // Reads up to `count` bytes (0 means 1000) into `buffer`, or into the port's
  // own buffer when `buffer` is null. Returns the count read (0 when the
  // timeouts expired with nothing), kCancelled or kError.
  int Read(std::uint8_t* buffer, int count, const CCancelEvent* cancel = nullptr);
  int GetLastReadResult() const { return m_lastRead; }
  int GetLastWriteResult() const { return m_lastWrite; }
  const std::uint8_t* GetReadBuffer() const { return m_readBuffer.data(); }

  // Reopen attempts after a hard error (the adapter went away); 0 closes the
  // port for good.
  void SetReconnectAttempts(int attempts) { m_reconnectAttempts = attempts; }
  int GetReconnectAttempts() const { return m_reconnectAttempts; }

  // The port's own cancel event: setting it ends the pending read or write
  // of whichever thread uses the port.
  CCancelEvent& GetCancelEvent() { return m_cancel; }
  // True after an I/O was cancelled, until the next transaction settles.
  bool IsCancelled() const { return m_cancelled; }
  // Forgets a cancellation: the flag, the thread, the port's cancel event.
  void ClearCancelState();
  // Before the next exchange after a cancellation: clears the cancel state and
  // waits until multiplier × 256 + constant ms have passed since the
  // cancellation, so that the late answer to the abandoned request has arrived
  // (the next write purges it). Ends early when a cancel event is set.
  void SettleAfterCancel(const CCancelEvent* cancel);
  // Waits `ms` milliseconds or until the port's or the caller's cancel event
  // is set; true when cancelled.
  bool WaitCancellable(int ms, const CCancelEvent* cancel) const;
  bool WaitCancellable(std::chrono::microseconds wait, const CCancelEvent* cancel) const;

 private:
  using Clock = std::chrono::steady_clock;

  bool OpenDevice(const CCancelEvent* cancel);
  // A network line that went away is connected again by the next exchange.
  bool ReopenOnDemand(const CCancelEvent* cancel);
  void CloseDescriptor();
  // Marks an I/O cancelled by the port's event (which is reset) or by the
  // caller's event.
  int Cancelled(bool byPortEvent, bool markPort);
  // After EIO, ENXIO, ENODEV, EBADF, EACCES, ENOENT, end of file or a hang-up:
  // closes the port and, when attempts are configured, reopens it. True when
  // the port is open again.
  bool Reconnect(const CCancelEvent* cancel);
  bool IsHardError(int err) const;
  // Which of the cancel events is set: 0 none, 1 the port's, 2 the caller's.
  int CancelledBy(const CCancelEvent* cancel) const;
  std::chrono::microseconds WireTime(int bytes) const;
  // After some bytes of a read have come: waits while the line carries the
  // remaining `bytes`, within the read's limits, unless a cancel event is set.
  void AwaitRest(int bytes, Clock::time_point lastByte, bool totalLimited, Clock::time_point deadline,
                 const CCancelEvent* cancel) const;

  std::unique_ptr<ILineDevice> m_device;
  int m_fd = -1;
  // The device went away (as against a Close).
  bool m_lost = false;
  std::atomic<bool> m_openNow{false};
  std::vector<std::uint8_t> m_readBuffer;
  int m_lastRead = 0;
  int m_lastWrite = 0;
  ComPortMode m_mode = ComPortOverlappedWait;
  std::string m_name;
  SLineSettings m_settings;
  SCommTimeouts m_timeouts;
  int m_reconnectAttempts = 0;
  CCancelEvent m_cancel;
  std::thread::id m_cancellingThread;
  bool m_cancelled = false;
  Clock::time_point m_cancelTime;
  // When the bytes of the last write have left the line; read timeouts count
  // from then, as they would once the driver has sent them.
  Clock::time_point m_txEnd;
  int m_lastErrno = 0;
};

}  // namespace tarvik
