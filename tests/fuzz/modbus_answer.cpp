// Feeds arbitrary line traffic to the master's answer handling: the frame
// reader (with short reads, timeouts, cancellation and errors in between),
// the answer checks and the copy of the answer data. Nothing may read or
// write outside the fixed buffers, whatever the line brings.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/devicelink/ModbusMaster.h"

using tarvik::CModbusMaster;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static const std::uint8_t kFunctions[] = {0x03, 0x10, 0x11};
  const std::uint8_t function = kFunctions[data[0] % 3];
  const std::uint8_t control = data[1];
  const std::uint16_t count = static_cast<std::uint16_t>(1 + data[2] % 125);
  data += 3;
  size -= 3;

  // The request the answer belongs to.
  std::uint8_t request[CModbusMaster::kRequestBufferSize];
  std::size_t requestLength = 0;
  if (function == 0x03) {
    const std::uint8_t body[] = {0x00, 0x40, static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
    requestLength = CModbusMaster::BuildRequest(request, 0x11, function, body, sizeof body);
  } else if (function == 0x10) {
    std::uint8_t body[5 + 2 * 4] = {0x00, 0x40, 0x00, 4, 8};
    requestLength = CModbusMaster::BuildRequest(request, 0x11, function, body, sizeof body);
  } else {
    requestLength = CModbusMaster::BuildRequest(request, 0x11, function, nullptr, 0);
  }
  if (requestLength == 0) return 0;

  // Port reads served from the input: the control byte decides how reads are
  // cut short and whether the line ends in a timeout, a cancel or an error.
  std::size_t at = 0;
  unsigned call = 0;
  auto read = [&](std::uint8_t* out, int n) -> int {
    ++call;
    if (at >= size) {
      switch (control & 3) {
        case 0:
          return 0;
        case 1:
          return tarvik::CComPort::kCancelled;
        case 2:
          return tarvik::CComPort::kError;
        default:
          return 0;
      }
    }
    std::size_t take = static_cast<std::size_t>(n);
    if ((control >> 2) & call & 1) take = 1 + (take - 1) / 2;  // a short read
    if (take > size - at) take = size - at;
    std::memcpy(out, data + at, take);
    at += take;
    return static_cast<int>(take);
  };

  // Exactly the answer buffer's size, so that the sanitizer sees any overrun.
  std::vector<std::uint8_t> answer(CModbusMaster::kAnswerBufferSize);
  const auto rx = CModbusMaster::ReceiveFrame(read, 0x11, function, answer.data());
  if (rx.received < 0 || static_cast<std::size_t>(rx.received) > answer.size()) __builtin_trap();
  if (rx.received < 5) return 0;
  std::size_t answerLength = 0;
  bool exception = false;
  const auto error = CModbusMaster::CheckAnswer(request, answer.data(), static_cast<std::size_t>(rx.received),
                                                answerLength, exception);
  if (answerLength > static_cast<std::size_t>(rx.received)) __builtin_trap();
  if (error == tarvik::ModbusError::Success) {
    tarvik::SReadBuffer out;
    CModbusMaster::CopyAnswerData(function, answer.data(), answerLength, out);
    if (function == 0x03 && out.size() != 2u * count) __builtin_trap();
  }
  return 0;
}
