#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/devicelink/ComPort.h"
#include "core/devicelink/ModemStatus.h"
#include "core/base/CancelEvent.h"

namespace tarvik {

// The AT-command channel to a dial-up modem on the link's port. One command
// goes out, one answer comes back within the port's timeouts; an answer counts
// only when it is framed by CR LF at both ends and passes the command's own
// check. Used under the device lock only; the outcome and the counters may be
// read anywhere.
class CModemLink {
 public:
  static constexpr std::size_t kBufferSize = 256;
  // A command with retries is tried at most kRetryCount + 1 times.
  static constexpr int kRetryCount = 2;
  // The escape to command mode: sent as it is, without "AT" and CR.
  static constexpr std::string_view kEscape = "+++";

  // Judges a framed answer (CR LF ... CR LF, more than 4 bytes).
  using AnswerCheck = bool (*)(std::span<const std::uint8_t> answer);

  explicit CModemLink(CComPort& port);
  CModemLink(const CModemLink&) = delete;
  CModemLink& operator=(const CModemLink&) = delete;

  // The characters a phone number may hold, all that the dial command
  // takes: digits, "+" (first only, the international prefix), "*", "#",
  // "," (a pause), "W" (wait for the dial tone), "P" and "T" (pulse and tone
  // dialing), blanks and "-".
  static constexpr std::string_view kDialCharacters = "0123456789+*#,WPT -";
  static bool IsDialCharacter(char c) { return c != '\0' && kDialCharacters.find(c) != std::string_view::npos; }
  // Whether `number` holds dial characters only, with "+" only as its first
  // character (an empty text does: it holds no number).
  static bool IsDialText(std::string_view number);

  // Sends "AT" + `command` + CR (or the escape as it is) and reads the
  // answer. True when a framed answer passed `check`. A command that does not
  // fit the buffer, or that holds a byte below the blank or DEL (a CR in it
  // would end it and start another), is refused without traffic (status:
  // write error).
  bool Command(std::string_view command, bool withRetries, AnswerCheck check, const CCancelEvent* cancel);
  // The dial command for `number` ("D" and the number): refused without
  // traffic, as a command that cannot go, when the number is empty or holds
  // anything but dial characters.
  bool Dial(std::string_view number, AnswerCheck check, const CCancelEvent* cancel);

  // "\r\nOK\r\n".
  static bool IsOk(std::span<const std::uint8_t> answer);
  // "\r\nOK\r\n" or exactly "\r\nERROR\r\n".
  static bool IsOkOrError(std::span<const std::uint8_t> answer);
  // "\r\nCONNECT" + one separator byte + a speed of at most kMaxConnectSpeed
  // + "\r\n", at least 14 bytes in all.
  static bool IsConnect(std::span<const std::uint8_t> answer);
  // The speed of an answer that passes IsConnect; 0 for any other.
  static std::uint32_t ConnectSpeed(std::span<const std::uint8_t> answer);
  static constexpr std::uint32_t kMaxConnectSpeed = 104857600;

  // Outcome of the last command.
  bool GetLastFailed() const { return m_lastFailed.load(); }
  ModemStatus GetLastStatus() const { return m_lastStatus.load(); }
  // The answer of the last attempt (empty when none came).
  std::span<const std::uint8_t> GetAnswer() const { return {m_answer.data(), m_answerLength}; }
  // The bytes of the last command as they went on the wire.
  std::string_view GetCommand() const { return {reinterpret_cast<const char*>(m_command.data()), m_commandLength}; }

  std::uint32_t GetPacketCount() const { return m_packets.load(); }
  std::uint32_t GetErrorCount() const { return m_errors.load(); }
  void ResetCounters() {
    m_packets = 0;
    m_errors = 0;
  }

 private:
  // A command that cannot go: nothing is sent, the status is a write error.
  bool Refuse();

  std::array<std::uint8_t, kBufferSize> m_command{};
  std::array<std::uint8_t, kBufferSize> m_answer{};
  std::size_t m_answerLength = 0;
  std::size_t m_commandLength = 0;
  CComPort& m_port;
  bool m_failed = false;
  ModemStatus m_status = ModemStatus::Success;
  std::atomic<bool> m_lastFailed{false};
  std::atomic<ModemStatus> m_lastStatus{ModemStatus::Success};
  std::atomic<std::uint32_t> m_packets{0};
  std::atomic<std::uint32_t> m_errors{0};
};

}  // namespace tarvik
