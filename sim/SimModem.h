#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "SimLine.h"

namespace tarvik {

// A Hayes modem in front of the logger. In command mode it answers AT
// commands (AT+IPR=, ATD<number> with CONNECT after the dial delay, ATH, ATO,
// any other with OK); in data mode everything goes to the logger except the
// escape "+++" followed by a quiet line. Faults on demand: dials that fail,
// made-up answers, a carrier that drops.
class CSimModem {
 public:
  // `connectSpeed` is the speed CONNECT reports; 0: the line's speed.
  CSimModem(CSimLine& line, std::chrono::milliseconds dialDelay, std::uint32_t connectSpeed);
  CSimModem(const CSimModem&) = delete;
  CSimModem& operator=(const CSimModem&) = delete;

  // Takes the input in command mode; `gapPassed` when the line has been
  // quiet for the frame gap. False when stopped during a dial.
  bool CommandMode(std::vector<std::uint8_t>& input, bool gapPassed);
  // In data mode: whether the input was the escape (taken when the line was
  // quiet); the modem is then back in command mode.
  bool Escape(std::vector<std::uint8_t>& input, bool gapPassed);
  // A data request reached the logger: true when the call drops with it (as
  // DropCarrierOnRequest asked).
  bool DataRequest();
  // The logger leaves a request unanswered: with the call down, the modem
  // says NO CARRIER.
  void RequestUnanswered();

  void SetDialDelay(std::chrono::milliseconds delay);
  // The next `dials` dials (-1: all) end with "NO CARRIER".
  void FailDials(int dials);
  // Only the first `dials` dials connect (-1: no limit).
  void ConnectOnlyDials(int dials);
  // The next command (or escape) is answered with exactly these bytes; a
  // dial answered so does not bring the call up.
  void AnswerRaw(std::string bytes);
  // The call drops now: "NO CARRIER", back to command mode.
  void DropCarrier();
  // The call drops when the `requests`-th data request from now arrives.
  void DropCarrierOnRequest(int requests);
  bool IsCallUp() const { return m_callUp.load(); }
  bool IsInDataMode() const { return m_dataMode.load(); }
  // The commands heard, in order ("AT+IPR=9600", "ATD123", "+++", ...).
  std::vector<std::string> Commands() const;
  int DialCount() const;
  // Bytes heard in command mode that were no command.
  std::uint64_t CommandModeNoise() const { return m_commandModeNoise.load(); }

 private:
  // Takes the escape from the input when that is all it holds and the line
  // has been quiet since.
  bool TakeEscape(std::vector<std::uint8_t>& input, bool gapPassed);
  // The next made-up answer, if one is waiting.
  bool TakeRawAnswer(std::string& answer);
  // Answers a command (with the made-up answer when one is waiting).
  void Answer(std::string answer);

  CSimLine& m_line;
  const std::uint32_t m_connectSpeed;
  mutable std::mutex m_lock;  // guards the fields below that tests touch
  std::chrono::milliseconds m_dialDelay;
  int m_failDials = 0;
  int m_dropCarrierIn = 0;
  int m_dials = 0;
  int m_connectOnly = -1;
  std::deque<std::string> m_raw;
  std::vector<std::string> m_commands;
  std::atomic<bool> m_dataMode{false};
  std::atomic<bool> m_callUp{false};
  std::atomic<std::uint64_t> m_commandModeNoise{0};
};

}  // namespace tarvik
