/*
 * Sends one command at a time to a modem through the port and judges the single answer that
 * follows. Dial checks the number and hands it to Command, which builds the line, writes it, reads
 * the answer and repeats failed attempts when the caller allows it. The static answer tests need
 * only the bytes, so they can be passed to Command as its check. The command and answer buffers
 * hold the latest exchange only, and the next command overwrites them.
 */
#include "core/devicelink/ModemLink.h"

#include <algorithm>
#include <cstring>

namespace tarvik {

namespace {

constexpr std::string_view kOk = "\r\nOK\r\n";
constexpr std::string_view kError = "\r\nERROR\r\n";
constexpr std::string_view kConnect = "\r\nCONNECT";
// The 9 bytes of kConnect, one separator, two digits and the closing CR LF: 9 + 1 + 2 + 2 = 14. A
// one-digit speed makes 13 bytes and is not accepted.
constexpr std::size_t kMinConnectLength = 14;

bool Equals(std::span<const std::uint8_t> bytes, std::string_view text) {
  return bytes.size() == text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

// A command is one line of printable bytes: a control byte (above all a CR,
// which ends a command and begins the next) has no place in it.
bool IsCommandText(std::string_view command) {
  for (const char c : command) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

// At least one byte must stand between the two CR LF pairs, so a bare "\r\n\r\n" is no answer.
bool Framed(std::span<const std::uint8_t> a) {
  return a.size() > 4 && a[0] == '\r' && a[1] == '\n' && a[a.size() - 2] == '\r' && a[a.size() - 1] == '\n';
}

}  // namespace

CModemLink::CModemLink(CComPort& port) : m_port(port) {}

bool CModemLink::IsOk(std::span<const std::uint8_t> answer) { return Equals(answer, kOk); }

bool CModemLink::IsOkOrError(std::span<const std::uint8_t> answer) {
  return Equals(answer, kOk) || Equals(answer, kError);
}

// Returns 0 for anything that is not a connect answer, which is why IsConnect can test for
// nonzero. "\r\nCONNECT 9600/X\r\n" gives 9600, as the slash ends the digits.
std::uint32_t CModemLink::ConnectSpeed(std::span<const std::uint8_t> a) {
  if (a.size() < kMinConnectLength || !Framed(a)) return 0;
  if (std::memcmp(a.data(), kConnect.data(), kConnect.size()) != 0) return 0;
  // One separator byte, then the speed in decimal up to the first other byte.
  std::uint64_t speed = 0;
  bool digits = false;
  for (std::size_t i = kConnect.size() + 1; i < a.size() && a[i] >= '0' && a[i] <= '9'; ++i) {
    digits = true;
    speed = speed * 10 + (a[i] - '0');
    // Checked at every digit, so a long run of digits cannot overflow the sum.
    if (speed > kMaxConnectSpeed) return 0;
  }
  return digits ? static_cast<std::uint32_t>(speed) : 0;
}

bool CModemLink::IsConnect(std::span<const std::uint8_t> answer) { return ConnectSpeed(answer) != 0; }

// An empty number passes here, so Dial tests for it separately.
bool CModemLink::IsDialText(std::string_view number) {
  for (std::size_t i = 0; i < number.size(); ++i) {
    if (!IsDialCharacter(number[i]) || (number[i] == '+' && i > 0)) return false;
  }
  return true;
}

// Ends a command before anything is written: it counts as an error but not as a packet.
bool CModemLink::Refuse() {
  m_answerLength = 0;
  m_commandLength = 0;
  m_failed = true;
  m_status = ModemStatus::WriteError;
  ++m_errors;
  m_lastFailed = true;
  m_lastStatus = m_status;
  return false;
}

bool CModemLink::Dial(std::string_view number, AnswerCheck check, const CCancelEvent* cancel) {
  if (number.empty() || !IsDialText(number)) return Refuse();
  return Command(std::string("D").append(number), false, check, cancel);
}

bool CModemLink::Command(std::string_view command, bool withRetries, AnswerCheck check, const CCancelEvent* cancel) {
  const bool escape = command == kEscape;
  // The 3 extra bytes are "AT" and the CR: "D123" goes out as 7 bytes. The escape is sent bare.
  const std::size_t length = escape ? command.size() : command.size() + 3;
  m_answerLength = 0;
  if (length > kBufferSize || !IsCommandText(command)) return Refuse();
  std::uint8_t* out = m_command.data();
  if (!escape) {
    *out++ = 'A';
    *out++ = 'T';
  }
  std::memcpy(out, command.data(), command.size());
  out += command.size();
  if (!escape) *out++ = '\r';
  m_commandLength = length;

  // No settling after a cancellation here: the modem's timeouts are often
  // lengthened by minutes, and the write purges whatever came late.
  for (int attempt = 1;; ++attempt) {
    ++m_packets;
    m_failed = false;
    m_status = ModemStatus::Success;
    m_answerLength = 0;

    const int written = m_port.Write(m_command.data(), static_cast<int>(m_commandLength), cancel);
    if (written != static_cast<int>(m_commandLength)) {
      // The port state comes first, so a closed port is reported as such whatever the write
      // returned.
      m_status = !m_port.IsOpen()                  ? ModemStatus::PortNotOpened
                 : written == CComPort::kCancelled ? ModemStatus::Cancelled
                                                   : ModemStatus::WriteError;
    } else {
      const int n = m_port.Read(m_answer.data(), static_cast<int>(kBufferSize), cancel);
      if (n > 0) m_answerLength = static_cast<std::size_t>(n);
      if (n == 0) {
        m_status = ModemStatus::Timeout;
      } else if (n < 0) {
        m_status = !m_port.IsOpen()            ? ModemStatus::PortNotOpened
                   : n == CComPort::kCancelled ? ModemStatus::Cancelled
                                               : ModemStatus::ReadError;
      } else if (!Framed(GetAnswer()) || (check && !check(GetAnswer()))) {
        m_status = ModemStatus::InvalidAnswer;
      }
    }
    if (m_status == ModemStatus::Success) break;
    m_failed = true;
    // A cancellation fails the command but is not counted as an error.
    if (m_status != ModemStatus::Cancelled) ++m_errors;
    if (!withRetries || m_status == ModemStatus::Cancelled || m_status == ModemStatus::PortNotOpened ||
        attempt >= kRetryCount + 1)
      break;
  }
  // Set after the last attempt only, so a failure that a retry made good never shows here.
  m_lastFailed = m_failed;
  m_lastStatus = m_status;
  return !m_failed;
}

}  // namespace tarvik
