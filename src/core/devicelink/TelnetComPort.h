#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/devicelink/LineSettings.h"

namespace tarvik {

// The telnet framing of a serial device server that lets the client set the
// remote line (the COM port option of RFC 2217): data bytes 0xFF doubled,
// option negotiation, and the line commands and their answers. No I/O here.
namespace telnet {

inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;
inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
inline constexpr std::uint8_t kComPortOption = 44;

// COM port option commands, client to server; the server answers each with
// the command + 100.
inline constexpr std::uint8_t kSetBaudRate = 1;
inline constexpr std::uint8_t kSetDataSize = 2;
inline constexpr std::uint8_t kSetParity = 3;
inline constexpr std::uint8_t kSetStopSize = 4;
inline constexpr std::uint8_t kSetControl = 5;
inline constexpr std::uint8_t kPurgeData = 12;
inline constexpr std::uint8_t kServerOffset = 100;

// Appends `data` with every 0xFF doubled.
void AppendEscaped(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t size);
// What the client says first: binary both ways, no go-aheads, and that it
// will send COM port commands.
std::vector<std::uint8_t> OpeningNegotiation();
// The commands that set the remote line: speed, data size, parity, stop
// bits, no flow control.
std::vector<std::uint8_t> LineCommands(const SLineSettings& settings);

// Takes the bytes of the server apart: the data bytes go on, the commands
// are answered or noted. Keeps its state across calls, so a command split
// between two reads is understood.
class CDecoder {
 public:
  // Decodes `size` bytes of `in` into `out` (which may be `in` itself: the
  // data never outgrows the input) and returns the count of data bytes.
  std::size_t Decode(const std::uint8_t* in, std::size_t size, std::uint8_t* out);
  // The answers the negotiation needs, to be sent; cleared by the call.
  std::vector<std::uint8_t> TakeReplies();

  // The server agreed to take COM port commands (DO COM-PORT-OPTION), refused
  // them (DONT), or has not said yet.
  std::optional<bool> ComPortAccepted() const { return m_comPort; }
  // The speed the server last reported having set.
  std::optional<std::uint32_t> ServerBaud() const { return m_serverBaud; }
  void ForgetServerBaud() { m_serverBaud.reset(); }

 private:
  void OnOption(std::uint8_t verb, std::uint8_t option);
  void OnSubnegotiation();

  enum class EState { kData, kIac, kVerb, kSb, kSbIac };
  EState m_state = EState::kData;
  std::uint8_t m_verb = 0;
  std::vector<std::uint8_t> m_sb;
  std::vector<std::uint8_t> m_replies;
  // Options we have said WILL / DO to (bit per option number below 64).
  std::uint64_t m_will = (1ull << kBinary) | (1ull << kSuppressGoAhead) | (1ull << kComPortOption);
  std::uint64_t m_do = (1ull << kBinary) | (1ull << kSuppressGoAhead);
  std::uint64_t m_refusedWill = 0;
  std::uint64_t m_refusedDo = 0;
  std::optional<bool> m_comPort;
  std::optional<std::uint32_t> m_serverBaud;
};

}  // namespace telnet

}  // namespace tarvik
