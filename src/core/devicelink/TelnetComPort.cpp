/*
 * Encodes line settings as telnet COM port commands and separates a server's stream into data
 * bytes and telnet commands. CDecoder keeps its state between calls, so a sequence split over two
 * reads is still understood. Negotiation answers gather in m_replies until the caller takes them
 * with TakeReplies and sends them. A baud rate reported by the server ends up in m_serverBaud.
 */
#include "core/devicelink/TelnetComPort.h"

namespace tarvik::telnet {

namespace {

// Bytes past this limit are dropped, yet the decoder still follows the subnegotiation to its end,
// so they never pass for data.
constexpr std::size_t kMaxSubnegotiation = 64;

// The masks of options have 64 bits; Bit must not be called with an option of 64 or more, as the
// shift would be undefined.
bool Known(std::uint8_t option) { return option < 64; }
std::uint64_t Bit(std::uint8_t option) { return 1ull << option; }

void AppendCommand(std::vector<std::uint8_t>& out, std::uint8_t command, const std::vector<std::uint8_t>& value) {
  out.insert(out.end(), {kIac, kSb, kComPortOption, command});
  AppendEscaped(out, value.data(), value.size());
  out.insert(out.end(), {kIac, kSe});
}

}  // namespace

// A byte equal to IAC is sent twice so that the receiver does not take it for the start of a
// command.
void AppendEscaped(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(data[i]);
    if (data[i] == kIac) out.push_back(kIac);
  }
}

std::vector<std::uint8_t> OpeningNegotiation() {
  return {kIac, kWill, kBinary, kIac, kDo, kBinary, kIac, kWill, kSuppressGoAhead,
          kIac, kDo,   kSuppressGoAhead, kIac, kWill, kComPortOption};
}

std::vector<std::uint8_t> LineCommands(const SLineSettings& s) {
  std::vector<std::uint8_t> out;
  // The speed goes out as four bytes, highest first: 9600 is 0x2580 and gives 00 00 25 80.
  // AppendCommand doubles any IAC among them.
  AppendCommand(out, kSetBaudRate,
                {static_cast<std::uint8_t>(s.baud >> 24), static_cast<std::uint8_t>(s.baud >> 16),
                 static_cast<std::uint8_t>(s.baud >> 8), static_cast<std::uint8_t>(s.baud)});
  AppendCommand(out, kSetDataSize, {s.dataBits});
  // The option numbers its parities from 1: none, odd, even, mark, space.
  AppendCommand(out, kSetParity, {static_cast<std::uint8_t>(static_cast<std::uint8_t>(s.parity) + 1)});
  const std::uint8_t stop = s.stopBits == StopBits::One ? 1 : s.stopBits == StopBits::Two ? 2 : 3;
  AppendCommand(out, kSetStopSize, {stop});
  AppendCommand(out, kSetControl, {1});  // no flow control
  return out;
}

// Each input byte yields at most one output byte and is read before that is written, so `out` may
// be the same buffer as `in`. The result counts data bytes only and is 0 when just commands came.
std::size_t CDecoder::Decode(const std::uint8_t* in, std::size_t size, std::uint8_t* out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = in[i];
    switch (m_state) {
      case EState::kData:
        if (b == kIac) {
          m_state = EState::kIac;
        } else {
          out[n++] = b;
        }
        break;
      case EState::kIac:
        if (b == kIac) {
          out[n++] = kIac;
          m_state = EState::kData;
        } else if (b == kSb) {
          m_sb.clear();
          m_state = EState::kSb;
        } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
          m_verb = b;
          m_state = EState::kVerb;
        } else {
          m_state = EState::kData;  // a command without meaning here (NOP, go-ahead, ...)
        }
        break;
      case EState::kVerb:
        OnOption(m_verb, b);
        m_state = EState::kData;
        break;
      case EState::kSb:
        if (b == kIac) {
          m_state = EState::kSbIac;
        } else if (m_sb.size() < kMaxSubnegotiation) {
          m_sb.push_back(b);
        }
        break;
      case EState::kSbIac:
        if (b == kIac) {
          if (m_sb.size() < kMaxSubnegotiation) m_sb.push_back(kIac);
          m_state = EState::kSb;
        } else {
          // IAC SE ends it; anything else ends a malformed one as well.
          OnSubnegotiation();
          m_state = EState::kData;
        }
        break;
    }
  }
  return n;
}

std::vector<std::uint8_t> CDecoder::TakeReplies() {
  std::vector<std::uint8_t> replies;
  // The swap leaves m_replies empty, so no answer is handed out twice.
  replies.swap(m_replies);
  return replies;
}

// An agreement is answered only when it changes what m_will or m_do records; repeated requests for
// an agreed option stay silent, which keeps the two sides from answering each other endlessly.
// Options of 64 and above have no bit to remember them by, so each DO or WILL for one is refused
// anew.
void CDecoder::OnOption(std::uint8_t verb, std::uint8_t option) {
  const bool wanted = option == kBinary || option == kSuppressGoAhead;
  switch (verb) {
    case kDo:
      if (option == kComPortOption) m_comPort = true;
      if (wanted || option == kComPortOption) {
        if (!(m_will & Bit(option))) m_replies.insert(m_replies.end(), {kIac, kWill, option});
        m_will |= Bit(option);
      } else if (!Known(option) || !(m_refusedWill & Bit(option))) {
        // Refused once per option, so that two parties never loop.
        if (Known(option)) m_refusedWill |= Bit(option);
        m_replies.insert(m_replies.end(), {kIac, kWont, option});
      }
      break;
    case kDont:
      if (option == kComPortOption) m_comPort = false;
      // An option that was not agreed to is already off, so it needs no answer.
      if (Known(option) && (m_will & Bit(option))) {
        m_will &= ~Bit(option);
        m_replies.insert(m_replies.end(), {kIac, kWont, option});
      }
      break;
    case kWill:
      if (wanted) {
        if (!(m_do & Bit(option))) m_replies.insert(m_replies.end(), {kIac, kDo, option});
        m_do |= Bit(option);
      } else if (!Known(option) || !(m_refusedDo & Bit(option))) {
        if (Known(option)) m_refusedDo |= Bit(option);
        m_replies.insert(m_replies.end(), {kIac, kDont, option});
      }
      break;
    case kWont:
      if (Known(option) && (m_do & Bit(option))) {
        m_do &= ~Bit(option);
        m_replies.insert(m_replies.end(), {kIac, kDont, option});
      }
      break;
    default:
      break;
  }
}

void CDecoder::OnSubnegotiation() {
  if (m_sb.size() < 2 || m_sb[0] != kComPortOption) return;
  const std::uint8_t command = m_sb[1];
  // Six bytes are the option, the command and the four bytes of the speed; a shorter answer leaves
  // m_serverBaud as it was.
  if (command == kServerOffset + kSetBaudRate && m_sb.size() >= 6) {
    // The casts come before the shifts because a byte of 0x80 or more, promoted to int, would not
    // fit once shifted by 24.
    m_serverBaud = static_cast<std::uint32_t>(m_sb[2]) << 24 | static_cast<std::uint32_t>(m_sb[3]) << 16 |
                   static_cast<std::uint32_t>(m_sb[4]) << 8 | m_sb[5];
  }
}

}  // namespace tarvik::telnet
