/*
 * Plays a modem in front of the logger: it answers AT commands, brings the call up and down and
 * keeps command mode apart from data mode. CommandMode and Escape work on the caller's input
 * buffer and take out what they use; what they leave in data mode is for the logger. Made-up
 * answers queue in m_raw and replace the regular answer to a command. Text is sent with m_lock
 * released, since a paced send can take long.
 */
#include "SimModem.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tarvik {

namespace {

constexpr std::string_view kNoCarrier = "\r\nNO CARRIER\r\n";

}  // namespace

CSimModem::CSimModem(CSimLine& line, std::chrono::milliseconds dialDelay, std::uint32_t connectSpeed)
    : m_line(line), m_connectSpeed(connectSpeed), m_dialDelay(dialDelay) {}

void CSimModem::SetDialDelay(std::chrono::milliseconds delay) {
  std::lock_guard guard(m_lock);
  m_dialDelay = delay;
}

void CSimModem::FailDials(int dials) {
  std::lock_guard guard(m_lock);
  m_failDials = dials;
}

void CSimModem::ConnectOnlyDials(int dials) {
  std::lock_guard guard(m_lock);
  m_connectOnly = dials;
}

void CSimModem::AnswerRaw(std::string bytes) {
  std::lock_guard guard(m_lock);
  m_raw.push_back(std::move(bytes));
}

void CSimModem::DropCarrier() {
  {
    std::lock_guard guard(m_lock);
    // Without a call there is nothing to lose, so a second drop sends nothing.
    if (!m_callUp) return;
    m_callUp = false;
    m_dataMode = false;
  }
  m_line.SendText(kNoCarrier);
}

void CSimModem::DropCarrierOnRequest(int requests) {
  std::lock_guard guard(m_lock);
  m_dropCarrierIn = requests;
}

// Counts down to the request that loses the call: set to 2, the first passes and the second gives
// true. No text is sent here; RequestUnanswered does that once it finds the call down.
bool CSimModem::DataRequest() {
  std::lock_guard guard(m_lock);
  if (m_dropCarrierIn > 0 && --m_dropCarrierIn == 0) {
    m_dataMode = false;
    m_callUp = false;
    return true;
  }
  return false;
}

void CSimModem::RequestUnanswered() {
  if (!m_callUp.load()) m_line.SendText(kNoCarrier);
}

std::vector<std::string> CSimModem::Commands() const {
  std::lock_guard guard(m_lock);
  return m_commands;
}

int CSimModem::DialCount() const {
  std::lock_guard guard(m_lock);
  return m_dials;
}

// The input must be exactly the three characters, so "+++" inside longer data does not count.
// Before the gap has passed the input stays untouched and can be tried again.
bool CSimModem::TakeEscape(std::vector<std::uint8_t>& input, bool gapPassed) {
  // The escape is three '+' with the line quiet after them.
  static constexpr std::string_view kEscape = "+++";
  if (!gapPassed || input.size() != kEscape.size() || !std::equal(kEscape.begin(), kEscape.end(), input.begin())) {
    return false;
  }
  input.clear();
  std::lock_guard guard(m_lock);
  m_commands.emplace_back(kEscape);
  return true;
}

bool CSimModem::Escape(std::vector<std::uint8_t>& input, bool gapPassed) {
  // Anything but the escape is data for the logger.
  if (!TakeEscape(input, gapPassed)) return false;
  // Only data mode ends; the call stays up, so ATO can return to it.
  m_dataMode = false;
  Answer("\r\nOK\r\n");
  return true;
}

// Leaves `answer` alone when nothing is queued, so callers pass in the regular answer first.
bool CSimModem::TakeRawAnswer(std::string& answer) {
  std::lock_guard guard(m_lock);
  if (m_raw.empty()) return false;
  answer = std::move(m_raw.front());
  m_raw.pop_front();
  return true;
}

void CSimModem::Answer(std::string answer) {
  TakeRawAnswer(answer);
  m_line.SendText(answer);
}

// Handles each line up to its carriage return; an unfinished one stays in the input for the next
// call. False means only that the wait for a dial was stopped.
bool CSimModem::CommandMode(std::vector<std::uint8_t>& input, bool gapPassed) {
  while (true) {
    const auto cr = std::find(input.begin(), input.end(), static_cast<std::uint8_t>('\r'));
    if (cr == input.end()) break;
    std::string line(input.begin(), cr);
    input.erase(input.begin(), cr + 1);
    // Anything before "AT" is noise (a modem hears the line in command mode
    // too); a line without it is not a command.
    std::string upper = line;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Upper case is for comparing only. "xxatd5" counts two bytes of noise and is recorded as
    // "atd5".
    const auto at = upper.find("AT");
    if (at == std::string::npos) {
      m_commandModeNoise += line.size() + 1;
      continue;
    }
    m_commandModeNoise += at;
    line = line.substr(at);
    upper = upper.substr(at);
    {
      std::lock_guard guard(m_lock);
      m_commands.push_back(line);
    }
    if (upper.rfind("ATD", 0) == 0) {
      std::chrono::milliseconds delay;
      bool fail;
      std::uint32_t speed;
      // Read before m_lock is taken, as Baud takes the line's own lock.
      const std::uint32_t lineBaud = m_line.Baud();
      {
        std::lock_guard guard(m_lock);
        ++m_dials;
        delay = m_dialDelay;
        // A negative m_failDials fails every dial, as only positive counts go down. With
        // m_connectOnly at 2, dials 1 and 2 connect and the third fails; a negative value sets no
        // limit.
        fail = m_failDials != 0 || (m_connectOnly >= 0 && m_dials > m_connectOnly);
        if (m_failDials > 0) --m_failDials;
        speed = m_connectSpeed ? m_connectSpeed : lineBaud;
      }
      if (!m_line.WaitUntil(CSimLine::Clock::now() + delay)) return false;
      std::string answer = fail ? std::string(kNoCarrier) : "\r\nCONNECT " + std::to_string(speed) + "\r\n";
      // A made-up answer: the call does not come up.
      const bool connected = !TakeRawAnswer(answer) && !fail;
      // The mode is set before the answer goes out, so data sent right after CONNECT already meets
      // data mode.
      m_callUp = connected;
      m_dataMode = connected;
      input.clear();
      m_line.SendText(answer);
      if (m_dataMode.load()) return true;  // the rest is data
      continue;
    }
    if (upper.rfind("ATH", 0) == 0) {
      m_callUp = false;
      Answer("\r\nOK\r\n");
      continue;
    }
    if (upper.rfind("AT+IPR=", 0) == 0) {
      const std::string rate = upper.substr(7);
      // The rate is only checked for digits and the line keeps its speed. "AT+IPR=?" and an empty
      // rate give ERROR.
      const bool digits =
          !rate.empty() && std::all_of(rate.begin(), rate.end(), [](char c) { return c >= '0' && c <= '9'; });
      Answer(digits ? "\r\nOK\r\n" : "\r\nERROR\r\n");
      continue;
    }
    // Without a call, ATO falls through to the plain OK.
    if (upper == "ATO" && m_callUp.load()) {
      m_dataMode = true;
      Answer("\r\nCONNECT\r\n");
      return true;
    }
    Answer("\r\nOK\r\n");
  }
  if (TakeEscape(input, gapPassed)) {
    // An escape in command mode is not a command: some modems say so.
    Answer("\r\nERROR\r\n");
  } else if (gapPassed) {
    // Text that the line going quiet left without a carriage return is noise, not the start of a
    // command.
    m_commandModeNoise += input.size();
    input.clear();
  }
  return true;
}

}  // namespace tarvik
