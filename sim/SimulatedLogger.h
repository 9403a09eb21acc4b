#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SimCardEntry.h"
#include "SimCardService.h"
#include "SimFaults.h"
#include "SimLine.h"
#include "SimModem.h"
#include "SimRegisterMap.h"
#include "SimSettings.h"
#include "SimSlave.h"

namespace tarvik {

// The logger at the other end of the wire: a Modbus RTU slave on the master
// side of a pseudo-terminal, with the logger's register map and defaults,
// functions 0x03, 0x10, 0x11 and the file service 0x47 over a card folder,
// and faults on demand. Frames are read and written here as the logger
// sees them; nothing of the configurator's master is used.
//
// It serves on a thread of its own and puts its parts together: the terminal
// line (CSimLine), the modem in front of it (CSimModem), the slave
// (CSimSlave) with its register map (CSimRegisterMap) and card file service
// (CSimCardService), and the fault switches (CSimFaults).
class CSimulatedLogger {
 public:
  static constexpr std::uint8_t kNoiseByte = CSimFaults::kNoiseByte;

  explicit CSimulatedLogger(SSimSettings settings = {});
  ~CSimulatedLogger();
  CSimulatedLogger(const CSimulatedLogger&) = delete;
  CSimulatedLogger& operator=(const CSimulatedLogger&) = delete;

  // Opens the terminal and starts serving on a thread of its own.
  bool Start();
  void Stop();
  // The path the program opens: the link when one is set, else the terminal.
  std::string PortPath() const { return m_line.PortPath(); }
  // The terminal behind the link right now.
  std::string TerminalPath() const { return m_line.TerminalPath(); }

  // Register memory (the whole 16-bit address space). A register set here
  // keeps its value: the clock and the live values no longer change it.
  void SetRegister(std::uint16_t address, std::uint16_t value) { m_registers.Set(address, value); }
  std::uint16_t GetRegister(std::uint16_t address) const { return m_registers.Get(address); }
  // Where the logger answers now (writing the network parameters moves it).
  std::uint8_t GetAddress() const { return m_slave.Address(); }
  std::uint32_t GetBaud() const { return m_line.Baud(); }

  // --- Faults: each counts the requests addressed to us (-1: all of them) ---
  void AnswerNothing(int requests) { m_faults.AnswerNothing(requests); }
  // Every answer waits this long before its first byte.
  void SetAnswerDelay(std::chrono::milliseconds delay) { m_faults.SetAnswerDelay(delay); }
  // Late answers that queue, as a logger behind a slow line does: `requests`
  // requests (-1: all) are each answered `delay` after they arrived, starting
  // with the `fromRequest`-th request counted from the start (0: the next
  // one). Requests keep being heard meanwhile, and every answer goes out in
  // the order of its request, after the answers queued before it.
  void AnswerLate(std::chrono::milliseconds delay, int requests, int fromRequest = 0) {
    m_faults.AnswerLate(delay, requests, fromRequest);
  }
  // The `request`-th request (counted from the start) is answered `delay`
  // late (queued as above) / with the exception `code`.
  void AnswerLateAt(int request, std::chrono::milliseconds delay) { m_faults.AnswerLateAt(request, delay); }
  void AnswerExceptionAt(int request, std::uint8_t code) { m_faults.AnswerExceptionAt(request, code); }
  // While an answer waits in the queue (the logger still works on an earlier
  // request), every new request is refused at once with 8 (busy): answers
  // then come out of order.
  void BusyWhileLate(bool on) { m_faults.BusyWhileLate(on); }
  // `bytes` 0x00 bytes after the next `answers` answers (-1: all), as a line
  // whose transceiver leaves a glitch after each answer.
  void SuffixNoise(int bytes, int answers) { m_faults.SuffixNoise(bytes, answers); }
  void CorruptCrc(int answers) { m_faults.CorruptCrc(answers); }
  // `bytes` noise bytes before the next `answers` answers.
  void PrefixNoise(int bytes, int answers) { m_faults.PrefixNoise(bytes, answers); }
  // Answer the next requests with this exception code (7 action in progress,
  // 8 busy, or any other).
  void AnswerException(std::uint8_t code, int requests) { m_faults.AnswerException(code, requests); }
  // Answer the next request with exactly these bytes (one entry per request).
  void AnswerRaw(std::vector<std::uint8_t> bytes) { m_faults.AnswerRaw(std::move(bytes)); }
  // Write answers one byte at a time with this gap between bytes.
  void SetByteGap(std::chrono::milliseconds gap) { m_line.SetByteGap(gap); }
  void SetPacing(bool on) { m_line.SetPacing(on); }
  // --- Faults of the file service ---
  // A listing never ends: past its last entry the logger repeats that entry.
  void RepeatLastEntry(bool on) { m_faults.RepeatLastEntry(on); }
  // Files read this many bytes (0xEE) longer than their listed size.
  void ReadBeyondSize(std::uint32_t bytes) { m_faults.ReadBeyondSize(bytes); }
  // Reads of the card file `name` (its name in the card folder) end after
  // `bytes`, though its listing still gives its whole size: the card gave
  // out inside the file, and a copy of it is left short.
  void CutFile(const std::string& name, std::uint32_t bytes) { m_faults.CutFile(name, bytes); }
  // Entry names are sent without their terminator.
  void UnterminatedNames(bool on) { m_faults.UnterminatedNames(on); }
  // A listing never ends: past its last entry the logger names these
  // folders in turn, round and round ("X0", "X1", "X0", ...). Such a folder
  // lists like an empty one, so they nest without end. Empty: off.
  void CycleFolders(std::vector<std::string> names) { m_faults.CycleFolders(std::move(names)); }

  // The line goes away: the terminal is closed and the link removed, as an
  // unplugged adapter's device goes.
  void DropLine();
  // The line goes away as soon as the next request has arrived; with
  // `comeBackAfter`, a new terminal appears behind the link that much later.
  void DropLineOnNextRequest(std::chrono::milliseconds comeBackAfter = std::chrono::milliseconds(0)) {
    m_faults.DropLineOnNextRequest(comeBackAfter);
  }
  // The same when the `request`-th request (counted from the start) arrives:
  // no race with the program's pace.
  void DropLineOnRequest(int request, std::chrono::milliseconds comeBackAfter = std::chrono::milliseconds(0)) {
    m_faults.DropLineOnRequest(request, comeBackAfter);
  }
  bool IsLineUp() const { return m_line.IsUp(); }
  // A new terminal behind the same link (the adapter is back).
  bool RestoreLine();

  // --- The modem front end (with SSimSettings::modem) ---
  void SetDialDelay(std::chrono::milliseconds delay) { m_modem.SetDialDelay(delay); }
  // The next `dials` dials (-1: all) end with "NO CARRIER" after the dial
  // delay.
  void FailDials(int dials) { m_modem.FailDials(dials); }
  // Only the first `dials` dials of the session connect; every later one
  // ends with "NO CARRIER" (-1: no limit).
  void ConnectOnlyDials(int dials) { m_modem.ConnectOnlyDials(dials); }
  // The next modem command (or escape) is answered with exactly these bytes;
  // a dial answered so does not bring the call up.
  void ModemAnswerRaw(std::string bytes) { m_modem.AnswerRaw(std::move(bytes)); }
  // The call drops now: the modem says "NO CARRIER" and goes back to
  // command mode.
  void DropCarrier() { m_modem.DropCarrier(); }
  // The call drops when the next `requests`-th data request arrives (that
  // request goes unanswered).
  void DropCarrierOnRequest(int requests) { m_modem.DropCarrierOnRequest(requests); }
  bool IsCallUp() const { return m_modem.IsCallUp(); }
  bool IsInDataMode() const { return m_modem.IsInDataMode(); }
  // The modem commands heard, in order ("AT+IPR=9600", "ATD123", "+++", ...).
  std::vector<std::string> GetModemCommands() const { return m_modem.Commands(); }
  int GetDialCount() const { return m_modem.DialCount(); }
  // Bytes the modem heard in command mode that were no command (a Modbus
  // request sent while no call was up, for one).
  std::uint64_t GetCommandModeNoise() const { return m_modem.CommandModeNoise(); }

  // --- What the logger has seen ---
  // Requests addressed to us, heard at our speed.
  int GetRequestCount() const { return m_slave.RequestCount(); }
  // Waits until `count` requests have been heard; false after `timeout`.
  bool WaitForRequestCount(int count, std::chrono::milliseconds timeout) const {
    return m_slave.WaitForRequestCount(count, timeout);
  }
  // The bytes of the last such request as they came, padding included.
  std::vector<std::uint8_t> GetLastRequest() const { return m_slave.LastRequest(); }
  // Whether the last request had the padding byte after an even frame.
  bool GetLastPadded() const { return m_slave.LastPadded(); }
  // File-service requests heard, by subfunction (1 to 6).
  int GetFileRequestCount(std::uint8_t subfunction) const { return m_slave.FileRequestCount(subfunction); }
  // Bytes that came over the line to us and that we wrote to it, whoever
  // they were for (the traffic a line would carry).
  std::uint64_t GetBytesHeard() const { return m_line.BytesHeard(); }
  std::uint64_t GetBytesSent() const { return m_line.BytesSent(); }
  // The card paths deleted so far, in order (UTF-8, as the wire named them).
  std::vector<std::string> GetDeletedPaths() const { return m_card.DeletedPaths(); }

 private:
  using Clock = CSimLine::Clock;

  // An answer waiting to go out (a late one, or one behind it).
  struct SQueuedAnswer {
    Clock::time_point due;
    std::vector<std::uint8_t> bytes;
    bool moveAfter = false;  // an answer to a write of the network parameters
  };

  // Closes the terminal and forgets what was in flight on it.
  void CloseLine();
  void Serve();
  // One request (CRC included; `raw` as it came, with its padding).
  void Handle(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& raw, bool padded,
              Clock::time_point firstByte);
  // Sends the queued answers that are due; returns the time until the next
  // one is (-1: none is waiting).
  int SendDueAnswers();
  // The new network parameters take effect (once their write is answered).
  void MoveToNetParameters();

  const bool m_modemInFront;
  const bool m_onlyOwnSpeed;
  CSimLine m_line;
  CSimModem m_modem;
  CSimRegisterMap m_registers;
  CSimFaults m_faults;
  CSimCardService m_card;
  CSimSlave m_slave;

  std::thread m_thread;
  std::mutex m_dropLock;
  std::condition_variable m_dropDone;
  bool m_dropNow = false;
  // The serving thread's own: the input not yet taken and the answers that
  // wait in their queue.
  std::vector<std::uint8_t> m_rx;
  std::deque<SQueuedAnswer> m_queuedAnswers;
};

}  // namespace tarvik
