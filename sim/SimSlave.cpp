/*
 * Cuts, checks and answers Modbus RTU requests. A request passes through FrameLength on the bytes
 * collected so far, IsForUs on the frame cut out, Heard to record it, and then Execute or
 * Exception to build the reply with its CRC. Execute indexes the frame without looking at its
 * size, so it needs a frame that passed the first two steps. The mutex covers the address and the
 * record of requests; it is not held during calls to the register map or card service.
 */
#include "SimSlave.h"

#include <algorithm>
#include <cstring>

#include "core/devicelink/FileServiceCodec.h"
#include "core/devicelink/ModbusCrc.h"

namespace tarvik {

namespace {

constexpr std::uint8_t kReadRegisters = 0x03;
constexpr std::uint8_t kWriteRegisters = 0x10;
constexpr std::uint8_t kSlaveId = 0x11;
constexpr std::uint8_t kFileService = kFileServiceFunction;
constexpr std::uint8_t kExceptionBit = 0x80;
constexpr std::uint8_t kIllegalFunction = 1;
constexpr std::uint8_t kIllegalAddress = 2;
constexpr std::uint8_t kIllegalValue = 3;

std::uint16_t Word(const std::vector<std::uint8_t>& f, std::size_t at) {
  return static_cast<std::uint16_t>((f[at] << 8) | f[at + 1]);
}

// The CRC goes out low byte first, unlike the register values; IsForUs compares it in the same
// order.
void AppendCrc(std::vector<std::uint8_t>& frame) {
  const std::uint16_t crc = ModbusCrc16(frame.data(), frame.size());
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

// A refused function 0x03 comes back as 0x83, followed by the code and the CRC, five bytes in all.
std::vector<std::uint8_t> ExceptionFrame(std::uint8_t address, std::uint8_t function, std::uint8_t code) {
  std::vector<std::uint8_t> answer{address, static_cast<std::uint8_t>(function | kExceptionBit), code};
  AppendCrc(answer);
  return answer;
}

}  // namespace

CSimSlave::CSimSlave(std::uint8_t address, std::string identification, CSimRegisterMap& registers,
                     CSimCardService& card)
    : m_identification(std::move(identification)), m_registers(registers), m_card(card), m_address(address) {}

std::uint8_t CSimSlave::Address() const {
  std::lock_guard guard(m_lock);
  return m_address;
}

void CSimSlave::SetAddress(std::uint8_t address) {
  std::lock_guard guard(m_lock);
  m_address = address;
}

int CSimSlave::FrameLength(const std::vector<std::uint8_t>& input) {
  if (input.size() < 2) return 0;
  switch (input[1]) {
    case kReadRegisters:
      return 8;
    case kSlaveId:
      return 4;
    case kWriteRegisters:
      // The byte count sits at index 6, so seven bytes must be in first. Two registers give 9 + 4
      // = 13 bytes.
      return input.size() < 7 ? 0 : 9 + input[6];
    case kFileService:
      return input.size() < 4 ? 0 : 6 + input[3];
    default:
      return -1;
  }
}

bool CSimSlave::IsForUs(const std::vector<std::uint8_t>& frame) const {
  // The size test comes first because the CRC position is computed as size - 2. Address() takes
  // m_lock, so this must not be called with the lock held.
  if (frame.size() < 4 || frame[0] != Address()) return false;
  const std::uint16_t crc = ModbusCrc16(frame.data(), frame.size() - 2);
  return frame[frame.size() - 2] == (crc & 0xFF) && frame[frame.size() - 1] == (crc >> 8);
}

void CSimSlave::Heard(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& raw, bool padded) {
  std::lock_guard guard(m_lock);
  ++m_requestCount;
  if (frame[1] == kFileService && frame.size() > 4 && frame[2] < 7) ++m_fileRequests[frame[2]];
  // Waiters need m_lock to return, so they also see the last request and padding flag set below.
  m_requestHeard.notify_all();
  m_lastRequest = raw;
  m_lastPadded = padded;
}

std::vector<std::uint8_t> CSimSlave::Exception(std::uint8_t function, std::uint8_t code) const {
  return ExceptionFrame(Address(), function, code);
}

CSimSlave::SAnswer CSimSlave::Execute(const std::vector<std::uint8_t>& frame) {
  // Read once, so the whole reply carries one address even if SetAddress runs meanwhile.
  const std::uint8_t address = Address();
  const std::uint8_t function = frame[1];
  SAnswer result;
  // Filling answer fills result.bytes. The error paths return a fresh SAnswer instead, with no
  // delay and no move.
  std::vector<std::uint8_t>& answer = result.bytes;
  answer = {address, function};
  switch (function) {
    case kReadRegisters: {
      const unsigned start = Word(frame, 2);
      const unsigned count = Word(frame, 4);
      // 125 registers make 250 bytes, which fits the one-byte count of the reply.
      if (count < 1 || count > 125) return {ExceptionFrame(address, function, kIllegalValue)};
      // The sum is wider than 16 bits: 0xFFFF + 2 gives 0x10001 and is refused instead of wrapping
      // to the start.
      if (start + count > 0x10000) return {ExceptionFrame(address, function, kIllegalAddress)};
      answer.push_back(static_cast<std::uint8_t>(count * 2));
      result.prepareTime = m_registers.Read(start, count, answer);
      break;
    }
    case kWriteRegisters: {
      const unsigned start = Word(frame, 2);
      const unsigned count = Word(frame, 4);
      // The byte count must match too, because Write reads 2 * count bytes from index 7 on.
      if (count < 1 || count > 123 || frame[6] != count * 2) return {ExceptionFrame(address, function, kIllegalValue)};
      if (start + count > 0x10000) return {ExceptionFrame(address, function, kIllegalAddress)};
      result.moveAfter = m_registers.Write(start, count, frame.data() + 7);
      // The reply repeats the start and count, bytes 2 to 5 of the request.
      answer.insert(answer.end(), frame.begin() + 2, frame.begin() + 6);
      break;
    }
    case kSlaveId: {
      // With 250 characters the reply is 3 + 250 + 2 = 255 bytes; longer text is cut.
      const std::size_t n = std::min<std::size_t>(m_identification.size(), 250);
      answer.resize(3 + n);
      answer[2] = static_cast<std::uint8_t>(n);
      if (n) std::memcpy(answer.data() + 3, m_identification.data(), n);
      break;
    }
    case kFileService: {
      std::uint8_t exception = 0;
      auto data = m_card.Answer(frame, exception);
      if (exception) return {ExceptionFrame(address, function, exception)};
      answer.push_back(frame[2]);
      answer.push_back(static_cast<std::uint8_t>(data.size()));
      answer.insert(answer.end(), data.begin(), data.end());
      break;
    }
    default:
      return {ExceptionFrame(address, function, kIllegalFunction)};
  }
  // Exception frames have returned before this point with a CRC of their own.
  AppendCrc(answer);
  return result;
}

int CSimSlave::RequestCount() const {
  std::lock_guard guard(m_lock);
  return m_requestCount;
}

// `count` is a total since construction, not from this call; if it has been reached already, this
// returns true at once.
bool CSimSlave::WaitForRequestCount(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock guard(m_lock);
  return m_requestHeard.wait_for(guard, timeout, [&] { return m_requestCount >= count; });
}

std::vector<std::uint8_t> CSimSlave::LastRequest() const {
  std::lock_guard guard(m_lock);
  return m_lastRequest;
}

bool CSimSlave::LastPadded() const {
  std::lock_guard guard(m_lock);
  return m_lastPadded;
}

int CSimSlave::FileRequestCount(std::uint8_t subfunction) const {
  std::lock_guard guard(m_lock);
  return subfunction < 7 ? m_fileRequests[subfunction] : 0;
}

}  // namespace tarvik
