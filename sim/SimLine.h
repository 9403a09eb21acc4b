#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// The logger's end of the wire: the master side of a pseudo-terminal and a
// symbolic link to its device, the logger's line speed, the pace at which
// bytes cross, and the line going away and coming back. Every wait here ends
// early once RequestStop is called.
class CSimLine {
 public:
  using Clock = std::chrono::steady_clock;

  CSimLine(std::uint32_t baud, bool pacing, std::filesystem::path link);
  ~CSimLine();
  CSimLine(const CSimLine&) = delete;
  CSimLine& operator=(const CSimLine&) = delete;

  // A new terminal at the logger's speed, behind the link when one is set.
  bool Open();
  // The terminal is closed and the link removed, as an unplugged adapter's
  // device goes.
  void Close();
  // Removes the link whether or not the terminal is up.
  void RemoveLink();
  bool IsUp() const { return m_master.load() >= 0; }
  // The master side of the terminal; -1 while the line is down.
  int Descriptor() const { return m_master.load(); }
  // The path the program opens: the link when one is set, else the terminal.
  std::string PortPath() const;
  // The terminal behind the link right now.
  std::string TerminalPath() const;

  std::uint32_t Baud() const;
  void SetBaud(std::uint32_t baud);
  // One byte's time on the line at our speed (10 bits).
  std::chrono::nanoseconds ByteTime() const;
  // Whether the program has set the line to our own speed.
  bool AtOwnSpeed() const;
  void SetPacing(bool on);
  bool Pacing() const;
  // Write one byte at a time with this gap between bytes.
  void SetByteGap(std::chrono::milliseconds gap);

  // Reads what has come (counted as heard); what read(2) returns.
  ssize_t Read(std::uint8_t* buffer, std::size_t size);
  // Writes bytes whose first one starts on the line at `start`, paced at
  // `byteTime` per byte when pacing is on.
  void Send(const std::vector<std::uint8_t>& bytes, Clock::time_point start, std::chrono::nanoseconds byteTime);
  void SendText(std::string_view text);
  // Waits until `until`; false when stopped.
  bool WaitUntil(Clock::time_point until);

  // The event that stops every wait; set once, for good.
  void RequestStop();
  int StopEvent() const { return m_stopFd; }
  // The event that tells the serving thread the terminal changed.
  void Wake();
  void TakeWake();
  int WakeEvent() const { return m_wakeFd; }

  // Bytes that came over the line to us and that we wrote to it.
  std::uint64_t BytesHeard() const { return m_bytesHeard.load(); }
  std::uint64_t BytesSent() const { return m_bytesSent.load(); }

 private:
  const std::filesystem::path m_link;
  mutable std::mutex m_lock;  // guards the fields below that other threads touch
  std::uint32_t m_baud;
  bool m_pacing;
  std::chrono::milliseconds m_byteGap{0};
  std::string m_terminalPath;
  int m_slaveKeeper = -1;  // keeps the terminal alive while the program has it closed

  std::atomic<int> m_master{-1};
  std::atomic<std::uint64_t> m_bytesHeard{0};
  std::atomic<std::uint64_t> m_bytesSent{0};
  int m_stopFd = -1;
  int m_wakeFd = -1;
};

}  // namespace tarvik
