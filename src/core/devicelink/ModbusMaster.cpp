#include "core/devicelink/ModbusMaster.h"

#include <algorithm>

#include "core/devicelink/FileServiceCodec.h"
#include "core/devicelink/ModbusCrc.h"

namespace tarvik {

namespace {

std::uint16_t BigEndian16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// Whether the two bytes after the first `length` of `frame` are their CRC.
bool CrcFollows(const std::uint8_t* frame, std::size_t length) {
  const std::uint16_t crc = ModbusCrc16(frame, length);
  return frame[length] == (crc & 0xFF) && frame[length + 1] == (crc >> 8);
}

}  // namespace

CModbusMaster::CModbusMaster(CComPort& port) : m_port(port) { ModbusCrcTable(); }

std::size_t CModbusMaster::BuildRequest(std::uint8_t* out, std::uint8_t slave, std::uint8_t function,
                                        const std::uint8_t* data, std::size_t dataLength) {
  std::size_t length = 2 + dataLength + 2;
  if (length + (length % 2 == 0 ? 1 : 0) > kRequestBufferSize) return 0;
  out[0] = slave;
  out[1] = function;
  if (dataLength) std::memcpy(out + 2, data, dataLength);
  const std::uint16_t crc = ModbusCrc16(out, 2 + dataLength);
  out[2 + dataLength] = static_cast<std::uint8_t>(crc & 0xFF);
  out[3 + dataLength] = static_cast<std::uint8_t>(crc >> 8);
  // The logger expects requests of odd length: an even frame gets one 0x00.
  if (length % 2 == 0) out[length++] = 0x00;
  return length;
}

ModbusError CModbusMaster::CheckAnswer(const std::uint8_t* request, const std::uint8_t* answer, std::size_t received,
                                       std::size_t& answerLength, bool& exception) {
  exception = false;
  answerLength = 0;
  if (received < 5) return ModbusError::ReadFailed;
  const std::uint8_t function = request[1];
  if (answer[0] != request[0]) return ModbusError::WrongSlaveAddress;

  std::size_t length = 3;
  if (!(answer[1] & kExceptionFlag)) {
    length = function == kWriteMultipleRegisters ? 6
             : function == kFileService          ? std::size_t{answer[3]} + 4
                                                 : std::size_t{answer[2]} + 3;
  }
  if (length >= received - 1) return ModbusError::InvalidAnswerData;
  if (!CrcFollows(answer, length)) return ModbusError::CrcError;
  answerLength = length + 2;

  if (answer[1] == function) {
    switch (function) {
      case kReadHoldingRegisters:
        if (answerLength > 5 && answerLength == std::size_t{answer[2]} + 5 &&
            answer[2] == 2u * BigEndian16(request + 4))
          return ModbusError::Success;
        return ModbusError::InvalidAnswerData;
      case kWriteMultipleRegisters:
        if (answerLength == 8 && BigEndian16(answer + 2) == BigEndian16(request + 2) &&
            BigEndian16(answer + 4) == BigEndian16(request + 4))
          return ModbusError::Success;
        return ModbusError::InvalidAnswerData;
      case kReportSlaveId:
        if (answerLength > 5 && answer[2] == answerLength - 5) return ModbusError::Success;
        return ModbusError::InvalidAnswerData;
      case kFileService: {
        if (answerLength < 7 || answer[2] != request[2] || answerLength != std::size_t{answer[3]} + 6)
          return ModbusError::InvalidAnswerData;
        // The file reads echo the offset they were asked for.
        const auto sub = static_cast<EFileService>(request[2]);
        std::uint32_t offset = 0;
        if (sub == EFileService::kReadFirst || sub == EFileService::kReadNext) {
          offset = (std::uint32_t{request[4]} << 24) | (std::uint32_t{request[5]} << 16) |
                   (std::uint32_t{request[6]} << 8) | request[7];
        }
        const std::span<const std::uint8_t> data(answer + 4, answer[3]);
        return CheckFileServiceAnswer(sub, data, answerLength, offset) ? ModbusError::Success
                                                                       : ModbusError::InvalidAnswerData;
      }
      default:
        return ModbusError::Success;
    }
  }
  if (answer[1] == (function | kExceptionFlag)) {
    if (function == kFileService) {
      // Some device codes stand for errors of the file service.
      const int mapped = MapFileServiceException(static_cast<EFileService>(request[2]), answer[2]);
      if (mapped != answer[2]) {
        exception = true;
        return static_cast<ModbusError>(mapped);
      }
    }
    if (!IsDeviceExceptionCode(answer[2])) return ModbusError::InvalidAnswerData;
    exception = true;
    return static_cast<ModbusError>(answer[2]);
  }
  return ModbusError::WrongFunction;
}

void CModbusMaster::CopyAnswerData(std::uint8_t function, const std::uint8_t* answer, std::size_t answerLength,
                                   SReadBuffer& out) {
  out.data.clear();
  if (answerLength < 5) return;
  if (function == kFileService) {
    const std::size_t count = answer[3];
    if (answerLength < 7 || count + 6 != answerLength) return;
    const auto sub = static_cast<EFileService>(answer[2]);
    const std::size_t skip = (sub == EFileService::kReadFirst || sub == EFileService::kReadNext) ? 4 : 0;
    if (count < skip) return;
    out.data.assign(answer + 4 + skip, answer + 4 + count);
    return;
  }
  const std::size_t count = answer[2];
  if (count + 5 > answerLength) return;
  if (function == kReadHoldingRegisters) {
    out.data.assign(answer + 3, answer + 3 + count);
  } else if (function == kReportSlaveId) {
    // An 8-bit text: always terminated.
    out.data.assign(answer + 3, answer + 3 + count);
    out.data.push_back(0);
  }
}

ModbusError CModbusMaster::WriteError(int written) const {
  return !m_port.IsOpen()                  ? ModbusError::PortNotOpened
         : written == CComPort::kCancelled ? ModbusError::Cancelled
                                           : ModbusError::WriteFailed;
}

void CModbusMaster::Refuse(ModbusError error) {
  m_failed = m_lastFailed = true;
  m_error = m_lastError = error;
  m_exception = false;
  m_answerLength = 0;
}

void CModbusMaster::ReadHoldingRegisters(std::uint8_t slave, std::uint16_t start, std::uint16_t count,
                                         SReadBuffer& answer, const CCancelEvent* cancel) {
  const std::uint8_t data[4] = {static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start),
                                static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
  m_requestLength = BuildRequest(m_request.data(), slave, kReadHoldingRegisters, data, sizeof data);
  answer.data.clear();
  Transact(cancel);
  if (!m_lastFailed && m_answerLength) CopyAnswerData(kReadHoldingRegisters, m_answer.data(), m_answerLength, answer);
}

void CModbusMaster::WriteMultipleRegisters(std::uint8_t slave, std::uint16_t start, std::uint16_t count,
                                           const std::uint8_t* bytes, const CCancelEvent* cancel) {
  // A request that cannot be framed is refused without traffic.
  if (count == 0 || count > kMaxWriteRegisters || !bytes) return Refuse(ModbusError::InvalidAnswerData);
  std::array<std::uint8_t, 5 + 2 * kMaxWriteRegisters> data{};
  data[0] = static_cast<std::uint8_t>(start >> 8);
  data[1] = static_cast<std::uint8_t>(start);
  data[2] = static_cast<std::uint8_t>(count >> 8);
  data[3] = static_cast<std::uint8_t>(count);
  data[4] = static_cast<std::uint8_t>(count * 2);
  std::memcpy(data.data() + 5, bytes, count * 2u);
  m_requestLength = BuildRequest(m_request.data(), slave, kWriteMultipleRegisters, data.data(), 5u + count * 2u);
  Transact(cancel);
}

void CModbusMaster::ReportSlaveId(std::uint8_t slave, SReadBuffer& answer, const CCancelEvent* cancel) {
  m_requestLength = BuildRequest(m_request.data(), slave, kReportSlaveId, nullptr, 0);
  answer.data.clear();
  Transact(cancel);
  if (!m_lastFailed && m_answerLength) CopyAnswerData(kReportSlaveId, m_answer.data(), m_answerLength, answer);
}

bool CModbusMaster::IsProbeAnswer(const std::uint8_t* frame, std::size_t length, std::uint8_t slave,
                                  std::uint16_t count) {
  return length == 5u + 2u * count && frame[0] == slave && frame[1] == kReadHoldingRegisters &&
         frame[2] == 2 * count && CrcFollows(frame, length - 2);
}

void CModbusMaster::SetInStep() { m_outOfStep = false; }

std::uint8_t CModbusMaster::RegisterReadException(const std::uint8_t* frame, std::uint8_t slave) {
  const bool refusal = frame[0] == slave && frame[1] == (kReadHoldingRegisters | kExceptionFlag) &&
                       IsDeviceExceptionCode(frame[2]) && CrcFollows(frame, 3);
  return refusal ? frame[2] : 0;
}

ModbusError CModbusMaster::AwaitProbeAnswer(std::uint8_t slave, std::uint16_t count, const CCancelEvent* cancel) {
  const std::size_t expected = 5u + 2u * count;
  // Stale answers of a few requests may come first; a line that keeps
  // talking beyond that is noise, not a logger catching up.
  constexpr std::size_t kMostStaleBytes = 16 * kAnswerBufferSize;
  // The probe's answer is the last one on the line; one byte more after it
  // (a line driver's glitch as it lets go) is tolerated.
  const std::size_t keep = expected + 1;
  std::array<std::uint8_t, kAnswerBufferSize> tail{};
  std::size_t have = 0;
  std::size_t seen = 0;
  std::array<std::uint8_t, kAnswerBufferSize> chunk{};
  std::uint8_t refusal = 0;
  while (seen <= kMostStaleBytes) {
    // Each read waits as long as for the longest answer: a logger that has
    // fallen behind is slow by definition, and a probe given up too soon
    // costs another round.
    const int r = m_port.Read(chunk.data(), static_cast<int>(chunk.size()), cancel);
    if (r == CComPort::kCancelled) return ModbusError::Cancelled;
    if (r < 0) return m_port.IsOpen() ? ModbusError::ReadFailed : ModbusError::PortNotOpened;
    if (r == 0) {
      // Quiet. A refusal says the logger is busy, but not that the line is
      // in step: the logger may refuse while it still works on an earlier
      // request whose answer comes later.
      if (refusal) return static_cast<ModbusError>(refusal);
      return seen ? ModbusError::InvalidAnswerData : ModbusError::Timeout;
    }
    const auto got = static_cast<std::size_t>(r);
    seen += got;
    // Only the last `keep` bytes of the stream matter.
    const std::size_t take = std::min(got, keep);
    const std::size_t drop = have + take > keep ? have + take - keep : 0;
    std::memmove(tail.data(), tail.data() + drop, have - drop);
    have -= drop;
    std::memcpy(tail.data() + have, chunk.data() + got - take, take);
    have += take;
    if (have >= expected && IsProbeAnswer(tail.data() + have - expected, expected, slave, count))
      return ModbusError::Success;
    if (have == keep && IsProbeAnswer(tail.data(), expected, slave, count)) return ModbusError::Success;
    if (have >= 5) {
      if (const std::uint8_t code = RegisterReadException(tail.data() + have - 5, slave)) refusal = code;
    }
  }
  return ModbusError::InvalidAnswerData;
}

ModbusError CModbusMaster::Resync(std::uint8_t slave, const CCancelEvent* cancel) {
  ModbusError error = ModbusError::Timeout;
  // Each probe of one round has a count of its own.
  const int probes = std::min<int>(m_retryCount + 1, static_cast<int>(kProbeCounts.size()));
  for (int probe = 0; probe < probes; ++probe) {
    const std::uint16_t count = kProbeCounts[m_nextProbe];
    m_nextProbe = (m_nextProbe + 1) % kProbeCounts.size();
    const std::uint8_t data[4] = {static_cast<std::uint8_t>(kProbeStart >> 8), static_cast<std::uint8_t>(kProbeStart),
                                  0, static_cast<std::uint8_t>(count)};
    std::array<std::uint8_t, 16> request{};
    const std::size_t length = BuildRequest(request.data(), slave, kReadHoldingRegisters, data, sizeof data);
    if (const std::uint32_t delay = m_preSendDelay.load()) m_port.WaitCancellable(static_cast<int>(delay), cancel);
    ++m_packets;
    // The write purges what has arrived so far.
    const int written = m_port.Write(request.data(), static_cast<int>(length), cancel);
    if (written != static_cast<int>(length)) {
      error = WriteError(written);
    } else {
      error = AwaitProbeAnswer(slave, count, cancel);
      if (error == ModbusError::Success) {
        m_outOfStep = false;
        return error;
      }
    }
    // A busy logger says so: that is the outcome, which the callers that
    // wait out a busy logger repeat (probing again each time).
    if (IsDeviceExceptionCode(static_cast<std::uint8_t>(error))) break;
    if (error != ModbusError::Cancelled) ++m_errors;
    if (error == ModbusError::Cancelled || error == ModbusError::PortNotOpened) break;
  }
  return error;
}

void CModbusMaster::Transact(const CCancelEvent* cancel) {
  if (m_port.IsCancelled()) m_port.SettleAfterCancel(cancel);
  const std::uint8_t slave = m_request[0];
  const std::uint8_t function = m_request[1];
  const int requestLength = static_cast<int>(m_requestLength);
  // No request goes out while an answer to an earlier one may still come:
  // it would be taken for this request's answer.
  if (m_outOfStep) {
    const ModbusError error = Resync(slave, cancel);
    if (error != ModbusError::Success) {
      // A logger that refuses the probes (busy) said so: its code is the
      // outcome, which callers that wait out a busy logger repeat.
      Refuse(error);
      m_exception = IsDeviceExceptionCode(static_cast<std::uint8_t>(error));
      return;
    }
  }
  for (int attempt = 1;; ++attempt) {
    if (const std::uint32_t delay = m_preSendDelay.load()) m_port.WaitCancellable(static_cast<int>(delay), cancel);
    ++m_packets;
    m_failed = false;
    m_exception = false;
    m_error = ModbusError::Success;
    m_answerLength = 0;

    const int written = m_port.Write(m_request.data(), requestLength, cancel);
    if (written != requestLength) {
      m_error = WriteError(written);
    } else {
      const auto rx = ReceiveFrame([this, cancel](std::uint8_t* p, int n) { return m_port.Read(p, n, cancel); }, slave,
                                   function, m_answer.data());
      if (rx.received < 5) {
        m_error = rx.received == 0 && rx.lastResult == 0  ? ModbusError::Timeout
                  : rx.lastResult == CComPort::kCancelled ? ModbusError::Cancelled
                  : !m_port.IsOpen()                      ? ModbusError::PortNotOpened
                                                          : ModbusError::ReadFailed;
      } else if (rx.lastResult == CComPort::kCancelled) {
        // Cancelled in the middle of a frame: still a cancellation.
        m_error = ModbusError::Cancelled;
      } else if (rx.lastResult == CComPort::kError && !m_port.IsOpen()) {
        m_error = ModbusError::PortNotOpened;
      } else {
        m_error = CheckAnswer(m_request.data(), m_answer.data(), static_cast<std::size_t>(rx.received), m_answerLength,
                              m_exception);
        if (m_error != ModbusError::Success && !m_exception) m_answerLength = 0;
      }
    }
    if (m_error == ModbusError::Success) break;
    m_failed = true;
    // Its answer (or the rest of it) may still be on the way. The retries
    // send the same request, so a late answer serves them as well; the next
    // request has to wait for the line to be in step.
    // A request that never left (the port was closed) leaves nothing behind.
    if (!m_exception && !(m_error == ModbusError::PortNotOpened && written != requestLength)) m_outOfStep = true;
    if (m_error != ModbusError::Cancelled && !m_exception) ++m_errors;
    if (m_error == ModbusError::Cancelled || m_error == ModbusError::PortNotOpened ||
        (m_exception && !m_retryAfterException))
      break;
    if (attempt >= m_retryCount + 1) break;
  }
  m_lastFailed = m_failed;
  m_lastError = m_error;
}

}  // namespace tarvik

namespace tarvik {

void CModbusMaster::FileService(std::uint8_t slave, std::uint8_t subfunction, const std::uint8_t* data,
                                std::size_t dataLength, SReadBuffer& answer, const CCancelEvent* cancel) {
  answer.data.clear();
  // Subfunction, byte count, data: the byte count must fit its byte and the frame the buffer.
  if (dataLength > 251 || (dataLength && !data)) return Refuse(ModbusError::InvalidAnswerData);
  std::array<std::uint8_t, 2 + 251> body{};
  body[0] = subfunction;
  body[1] = static_cast<std::uint8_t>(dataLength);
  if (dataLength) std::memcpy(body.data() + 2, data, dataLength);
  m_requestLength = BuildRequest(m_request.data(), slave, kFileService, body.data(), 2 + dataLength);
  if (m_requestLength == 0) return Refuse(ModbusError::InvalidAnswerData);
  Transact(cancel);
  if (!m_lastFailed && m_answerLength) CopyAnswerData(kFileService, m_answer.data(), m_answerLength, answer);
}

}  // namespace tarvik
