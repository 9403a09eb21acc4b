#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/devicelink/ComPort.h"
#include "core/devicelink/ModbusError.h"
#include "core/devicelink/ReadBuffer.h"
#include "core/base/CancelEvent.h"

namespace tarvik {

// The Modbus RTU master: frames requests, runs one transaction with its
// retries and checks the answer. It talks through the port of the device link
// and is used under the device lock only; the counters may be read anywhere.
class CModbusMaster {
 public:
  static constexpr std::size_t kRequestBufferSize = 258;
  static constexpr std::size_t kAnswerBufferSize = 259;
  static constexpr std::uint8_t kReadHoldingRegisters = 0x03;
  static constexpr std::uint8_t kWriteMultipleRegisters = 0x10;
  static constexpr std::uint8_t kReportSlaveId = 0x11;
  static constexpr std::uint8_t kFileService = 0x47;
  static constexpr std::uint8_t kExceptionFlag = 0x80;
  // The most registers one write request holds in the request buffer.
  static constexpr std::uint16_t kMaxWriteRegisters = 124;

  explicit CModbusMaster(CComPort& port);
  CModbusMaster(const CModbusMaster&) = delete;
  CModbusMaster& operator=(const CModbusMaster&) = delete;

  // Transactions. Each sends one request (with retries) and, when it
  // succeeded, copies the answer data into `answer`.
  // 0x03: the count × 2 data bytes.
  void ReadHoldingRegisters(std::uint8_t slave, std::uint16_t start, std::uint16_t count, SReadBuffer& answer,
                            const CCancelEvent* cancel = nullptr);
  // 0x10: `bytes` holds count × 2 bytes, registers big-endian.
  void WriteMultipleRegisters(std::uint8_t slave, std::uint16_t start, std::uint16_t count, const std::uint8_t* bytes,
                              const CCancelEvent* cancel = nullptr);
  // 0x11: the identification bytes followed by one terminating 0.
  void ReportSlaveId(std::uint8_t slave, SReadBuffer& answer, const CCancelEvent* cancel = nullptr);

  // 0x47, the logger's file service: the subfunction with its data (at most
  // 251 bytes). The answer data are copied into `answer`: for the file reads
  // the bytes after the offset echo, for the others the bytes after the
  // byte count.
  void FileService(std::uint8_t slave, std::uint8_t subfunction, const std::uint8_t* data, std::size_t dataLength,
                   SReadBuffer& answer, const CCancelEvent* cancel = nullptr);

  // Outcome of the most recent transaction.
  bool GetLastFailed() const { return m_lastFailed.load(); }
  ModbusError GetLastError() const { return m_lastError.load(); }
  bool GetExceptionReceived() const { return m_exception; }

  int GetRetryCount() const { return m_retryCount; }
  void SetRetryCount(int count) { m_retryCount = count < 0 ? 0 : count; }
  std::uint32_t GetPreSendDelay() const { return m_preSendDelay.load(); }
  void SetPreSendDelay(std::uint32_t ms) { m_preSendDelay = ms; }

  // Whether the line may still carry answers to requests that went
  // unanswered: the next transaction first brings it back into step.
  bool IsOutOfStep() const { return m_outOfStep.load(); }
  // The line can carry nothing of earlier requests: a new modem call, or a
  // new line speed (answers at the old one cannot be read at the new one).
  void SetInStep();

  std::uint32_t GetPacketCount() const { return m_packets.load(); }
  std::uint32_t GetErrorCount() const { return m_errors.load(); }
  void ResetCounters() {
    m_packets = 0;
    m_errors = 0;
  }

  // The request as it goes on the wire and the last answer frame.
  const std::uint8_t* GetRequest() const { return m_request.data(); }
  std::size_t GetRequestLength() const { return m_requestLength; }
  const std::uint8_t* GetAnswer() const { return m_answer.data(); }
  std::size_t GetAnswerLength() const { return m_answerLength; }

  // --- The framing as functions of bytes only ---

  // Builds slave, function, data, CRC (low byte first) into `out` and one 0x00
  // when the frame length is even, so that every request has an odd length.
  // Returns the length to send; 0 when it does not fit kRequestBufferSize.
  static std::size_t BuildRequest(std::uint8_t* out, std::uint8_t slave, std::uint8_t function,
                                  const std::uint8_t* data, std::size_t dataLength);

  struct SReceived {
    int received = 0;    // bytes in the answer buffer
    int lastResult = 0;  // result of the last read: count, 0, kCancelled or kError
  };
  // Reads one answer frame with `read(buffer, count)` (a port read): 5 bytes,
  // one more when the first was not the slave address (one noise byte is
  // dropped), then the rest of the frame as its header announces it, unless
  // the frame would exceed 256 bytes. `buffer` holds kAnswerBufferSize bytes.
  template <typename ReadFn>
  static SReceived ReceiveFrame(ReadFn&& read, std::uint8_t slave, std::uint8_t function, std::uint8_t* buffer);

  // Checks a received frame (at least 5 bytes) against the request: address,
  // length, CRC, function, exception code and the function's own success
  // check. Sets the answer length (frame with CRC) once the CRC matched, and
  // `exception` for an accepted device exception.
  static ModbusError CheckAnswer(const std::uint8_t* request, const std::uint8_t* answer, std::size_t received,
                                 std::size_t& answerLength, bool& exception);

  // The line is brought back into step with reads of a few live-value
  // registers (the logger answers them at once and without side effects)
  // whose counts no other request uses, each count different from the ones
  // before it, so that an answer to one probe can never be taken for the
  // answer to another request, or to another probe.
  static constexpr std::uint16_t kProbeStart = 0x2000;
  static constexpr std::array<std::uint16_t, 9> kProbeCounts = {1, 2, 4, 7, 8, 9, 10, 11, 12};
  // Whether `frame` (exactly the expected length) is the answer to a probe of
  // `count` registers from `slave`.
  static bool IsProbeAnswer(const std::uint8_t* frame, std::size_t length, std::uint8_t slave, std::uint16_t count);
  // The device exception code when the 5 bytes at `frame` are an exception
  // answer to a register read from `slave`, else 0.
  static std::uint8_t RegisterReadException(const std::uint8_t* frame, std::uint8_t slave);

  // Copies the data of a successful answer (0x03 and 0x11) into `out`.
  static void CopyAnswerData(std::uint8_t function, const std::uint8_t* answer, std::size_t answerLength,
                             SReadBuffer& out);

 private:
  // Sends the request in m_request with retries; sets the outcome fields.
  void Transact(const CCancelEvent* cancel);
  // After a request that went unanswered, answers may still be on their way
  // (a logger that answers late answers every request it heard, in order).
  // Sends probes until one's own answer arrives as the last thing on the
  // line, dropping whatever came before it; at most retry count + 1 probes.
  // Success when the line is in step again.
  ModbusError Resync(std::uint8_t slave, const CCancelEvent* cancel);
  // Reads what arrives after a probe until its answer ends the stream. A
  // refusal (a busy logger) is returned once the line is quiet: it does not
  // bring the line into step.
  ModbusError AwaitProbeAnswer(std::uint8_t slave, std::uint16_t count, const CCancelEvent* cancel);
  // Ends the transaction as failed without an answer.
  void Refuse(ModbusError error);
  // The code of a request write that did not send all its bytes.
  ModbusError WriteError(int written) const;

  std::array<std::uint8_t, kRequestBufferSize> m_request{};
  std::array<std::uint8_t, kAnswerBufferSize> m_answer{};
  std::size_t m_answerLength = 0;
  std::size_t m_requestLength = 0;
  CComPort& m_port;
  bool m_failed = false;
  bool m_exception = false;
  ModbusError m_error = ModbusError::Success;
  // Device exceptions are never retried.
  bool m_retryAfterException = false;
  int m_retryCount = 2;
  std::atomic<bool> m_outOfStep{false};
  std::size_t m_nextProbe = 0;
  // Read by other threads after an operation (the device operations' outcome).
  std::atomic<bool> m_lastFailed{false};
  std::atomic<ModbusError> m_lastError{ModbusError::Success};
  std::atomic<std::uint32_t> m_packets{0};
  std::atomic<std::uint32_t> m_errors{0};
  std::atomic<std::uint32_t> m_preSendDelay{0};
};

template <typename ReadFn>
CModbusMaster::SReceived CModbusMaster::ReceiveFrame(ReadFn&& read, std::uint8_t slave, std::uint8_t function,
                                                     std::uint8_t* buffer) {
  SReceived rx;
  int r = read(buffer, 5);
  rx.lastResult = r;
  if (r <= 0) return rx;
  rx.received = r;
  if (r < 5) return rx;
  if (buffer[0] != slave) {
    std::memmove(buffer, buffer + 1, 4);
    rx.received = 4;
    r = read(buffer + 4, 1);
    rx.lastResult = r;
    if (r <= 0) return rx;
    rx.received = 5;
  }
  if (buffer[1] & kExceptionFlag) return rx;
  std::size_t total = 5;
  if (function == kReadHoldingRegisters || function == kReportSlaveId) {
    total = static_cast<std::size_t>(buffer[2]) + 5;
  } else if (function == kWriteMultipleRegisters) {
    total = 8;
  } else if (function == kFileService) {
    // Address, function, subfunction, byte count, data, CRC.
    total = static_cast<std::size_t>(buffer[3]) + 6;
  }
  if (total <= 5 || total > 256) return rx;
  r = read(buffer + 5, static_cast<int>(total - 5));
  rx.lastResult = r;
  if (r > 0) rx.received += r;
  return rx;
}

}  // namespace tarvik
