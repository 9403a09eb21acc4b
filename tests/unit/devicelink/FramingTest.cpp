// The framing of the master as functions of bytes: CRC, request frames, the
// checks of an answer and the copy of its data.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "SimLink.h"
#include "core/devicelink/ModbusCrc.h"
#include "core/devicelink/ModbusMaster.h"

namespace tarvik::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ModbusCrcTest, KnownFramesAndTable) {
  // Read 3 registers from 0x006B at slave 0x11: "1103006b0003" + "7687".
  const Bytes read{0x11, 0x03, 0x00, 0x6B, 0x00, 0x03};
  // The low byte of the value goes on the wire first, so 0x8776 is sent as 76 87.
  EXPECT_EQ(ModbusCrc16(read.data(), read.size()), 0x8776);
  const Bytes ident{0x01, 0x11};
  EXPECT_EQ(ModbusCrc16(ident.data(), ident.size()), 0x2CC0);  // "01 11 C0 2C"
  EXPECT_EQ(ModbusCrcTable()[0], 0x0000);
  EXPECT_EQ(ModbusCrcTable()[1], 0xC0C1);
  EXPECT_EQ(ModbusCrcTable()[255], 0x4040);
  EXPECT_EQ(&ModbusCrcTable(), &ModbusCrcTable());  // built once
}

TEST(ModbusRequestTest, EvenFramesGetOnePaddingByte) {
  std::uint8_t out[CModbusMaster::kRequestBufferSize];
  const std::uint8_t readData[] = {0x00, 0x6B, 0x00, 0x03};
  // Address, function, 4 data bytes and the CRC make 8, an even length, so a zero is added for 9.
  // The padding stands after the CRC and is not covered by it.
  ASSERT_EQ(CModbusMaster::BuildRequest(out, 0x11, 0x03, readData, sizeof readData), 9u);
  EXPECT_EQ(Bytes(out, out + 9), (Bytes{0x11, 0x03, 0x00, 0x6B, 0x00, 0x03, 0x76, 0x87, 0x00}));

  // A write of N registers is 9 + 2N bytes: odd, sent as it is.
  const std::uint8_t writeData[] = {0x00, 0x01, 0x00, 0x02, 0x04, 0x0A, 0x0B, 0x0C, 0x0D};
  const std::size_t n = CModbusMaster::BuildRequest(out, 0x01, 0x10, writeData, sizeof writeData);
  ASSERT_EQ(n, 13u);
  EXPECT_EQ(Bytes(out, out + 13), WithCrc(Bytes{0x01, 0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0x0A, 0x0B, 0x0C, 0x0D}));

  // Report slave id: 4 bytes, padded to 5.
  ASSERT_EQ(CModbusMaster::BuildRequest(out, 0x01, 0x11, nullptr, 0), 5u);
  EXPECT_EQ(out[4], 0x00);

  // Too long for the request buffer: refused.
  const Bytes huge(254, 0);
  // 254 data bytes with address, function and CRC come to 258 before any padding. A refusal is the
  // length 0, so a caller has to test for it before sending.
  EXPECT_EQ(CModbusMaster::BuildRequest(out, 1, 0x47, huge.data(), huge.size()), 0u);
}

// One row of the table below: the function selects the request, the answer is the raw frame as
// received, and the last two fields are what CheckAnswer must report.
struct SAnswerCase {
  const char* name;
  std::uint8_t function;  // of the request
  Bytes answer;
  ModbusError expected;
  // True for an exception frame whose code the master knows. Codes 5, 6 and 0x0B are reported as
  // InvalidAnswerData with this flag false.
  bool exception;
};

// Builds the request an answer is checked against, for slave 0x11. The write answers must echo its
// start 0x0010 and count 1; the read answers must carry 4 bytes for its 2 registers.
Bytes Request(std::uint8_t function) {
  std::uint8_t out[CModbusMaster::kRequestBufferSize];
  std::size_t n = 0;
  if (function == 0x03) {
    const std::uint8_t data[] = {0x00, 0x10, 0x00, 0x02};  // 2 registers from 0x0010
    n = CModbusMaster::BuildRequest(out, 0x11, function, data, sizeof data);
  } else if (function == 0x10) {
    const std::uint8_t data[] = {0x00, 0x10, 0x00, 0x01, 0x02, 0x12, 0x34};
    n = CModbusMaster::BuildRequest(out, 0x11, function, data, sizeof data);
  } else {
    n = CModbusMaster::BuildRequest(out, 0x11, function, nullptr, 0);
  }
  return Bytes(out, out + n);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SAnswerCase; failures then show the case name instead of a dump of the struct.
void PrintTo(const SAnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswerCheckTest : public ::testing::TestWithParam<SAnswerCase> {};

TEST_P(AnswerCheckTest, GivesTheCode) {
  const auto& c = GetParam();
  const Bytes request = Request(c.function);
  // The filler is not zero, so a check that looks past the received length meets 0xEE rather than
  // bytes that could pass for data.
  Bytes buffer(CModbusMaster::kAnswerBufferSize, 0xEE);
  std::copy(c.answer.begin(), c.answer.end(), buffer.begin());
  // Both outputs start with values that most rows contradict: CheckAnswer has to clear the flag
  // itself, and 99 is the length of no answer in the table.
  std::size_t answerLength = 99;
  bool exception = true;
  const ModbusError e =
      CModbusMaster::CheckAnswer(request.data(), buffer.data(), c.answer.size(), answerLength, exception);
  EXPECT_EQ(ToInt(e), ToInt(c.expected));
  EXPECT_EQ(exception, c.exception);
  // For the other errors the length is left open, so callers should not rely on it there.
  if (e == ModbusError::Success || c.exception) {
    EXPECT_EQ(answerLength, c.answer.size());
  }
}

// Rows with a valid CRC isolate the check they name. read_short_body announces 4 data bytes, which
// needs 3 + 4 + 2 = 9, but has 6, and the result is InvalidAnswerData, not CrcError. An exception
// sets the top bit of the function: 0x83 answers 0x03, while 0x90 belongs to 0x10 and is a wrong
// function.
const SAnswerCase kAnswerCases[] = {
    {"read_ok", 0x03, WithCrc({0x11, 0x03, 0x04, 1, 2, 3, 4}), ModbusError::Success, false},
    {"read_wrong_count", 0x03, WithCrc({0x11, 0x03, 0x02, 1, 2}), ModbusError::InvalidAnswerData, false},
    {"read_no_data", 0x03, WithCrc({0x11, 0x03, 0x00}), ModbusError::InvalidAnswerData, false},
    {"read_overlong_count", 0x03, WithCrc({0x11, 0x03, 0xFF}), ModbusError::InvalidAnswerData, false},
    {"read_short_body", 0x03, {0x11, 0x03, 0x04, 1, 2, 3}, ModbusError::InvalidAnswerData, false},
    {"wrong_address", 0x03, WithCrc({0x12, 0x03, 0x04, 1, 2, 3, 4}), ModbusError::WrongSlaveAddress, false},
    {"wrong_function", 0x03, WithCrc({0x11, 0x04, 0x04, 1, 2, 3, 4}), ModbusError::WrongFunction, false},
    {"wrong_exception_function", 0x03, WithCrc({0x11, 0x90, 0x02}), ModbusError::WrongFunction, false},
    {"crc", 0x03, {0x11, 0x03, 0x04, 1, 2, 3, 4, 0x00, 0x00}, ModbusError::CrcError, false},
    {"exception_1", 0x03, WithCrc({0x11, 0x83, 0x01}), ModbusError::IllegalFunction, true},
    {"exception_2", 0x03, WithCrc({0x11, 0x83, 0x02}), ModbusError::IllegalDataAddress, true},
    {"exception_3", 0x03, WithCrc({0x11, 0x83, 0x03}), ModbusError::IllegalDataValue, true},
    {"exception_4", 0x03, WithCrc({0x11, 0x83, 0x04}), ModbusError::DeviceFailure, true},
    {"exception_5", 0x03, WithCrc({0x11, 0x83, 0x05}), ModbusError::InvalidAnswerData, false},
    {"exception_6", 0x03, WithCrc({0x11, 0x83, 0x06}), ModbusError::InvalidAnswerData, false},
    {"exception_7", 0x03, WithCrc({0x11, 0x83, 0x07}), ModbusError::ActionInProgress, true},
    {"exception_8", 0x03, WithCrc({0x11, 0x83, 0x08}), ModbusError::DeviceBusy, true},
    {"exception_9", 0x03, WithCrc({0x11, 0x83, 0x09}), ModbusError::UsbConnected, true},
    {"exception_0B", 0x03, WithCrc({0x11, 0x83, 0x0B}), ModbusError::InvalidAnswerData, false},
    {"exception_crc", 0x03, {0x11, 0x83, 0x02, 0x00, 0x00}, ModbusError::CrcError, false},
    {"write_ok", 0x10, WithCrc({0x11, 0x10, 0x00, 0x10, 0x00, 0x01}), ModbusError::Success, false},
    {"write_wrong_start", 0x10, WithCrc({0x11, 0x10, 0x00, 0x11, 0x00, 0x01}), ModbusError::InvalidAnswerData, false},
    {"write_wrong_count", 0x10, WithCrc({0x11, 0x10, 0x00, 0x10, 0x00, 0x02}), ModbusError::InvalidAnswerData, false},
    {"id_ok", 0x11, WithCrc({0x11, 0x11, 0x03, 'a', 'b', 'c'}), ModbusError::Success, false},
    {"id_empty", 0x11, WithCrc({0x11, 0x11, 0x00}), ModbusError::InvalidAnswerData, false},
};

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Answers, AnswerCheckTest, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Feeds ReceiveFrame from chunks as port reads would deliver them.
struct ScriptedLine {
  // A read takes from the front chunk alone, so a chunk boundary causes a short read even when
  // more bytes were asked for.
  std::deque<Bytes> chunks;
  // The size asked for in each call, in order, including calls that got nothing.
  std::vector<int> asked;
  int operator()(std::uint8_t* p, int n) {
    asked.push_back(n);
    // An exhausted script returns 0 bytes, like a line that has gone silent.
    if (chunks.empty()) return 0;
    Bytes& c = chunks.front();
    const int take = std::min<int>(n, static_cast<int>(c.size()));
    std::copy(c.begin(), c.begin() + take, p);
    // What was not taken stays at the front for the next read; a chunk is removed once it is used
    // up.
    c.erase(c.begin(), c.begin() + take);
    if (c.empty()) chunks.pop_front();
    return take;
  }
};

TEST(ReceiveFrameTest, DropsOneNoiseByteAndReadsTheAnnouncedRest) {
  const Bytes answer = WithCrc({0x11, 0x03, 0x04, 1, 2, 3, 4});
  Bytes noisy{0xFF};
  noisy.insert(noisy.end(), answer.begin(), answer.end());
  ScriptedLine line{{noisy}, {}};
  std::uint8_t buffer[CModbusMaster::kAnswerBufferSize] = {};
  const auto rx = CModbusMaster::ReceiveFrame(line, 0x11, 0x03, buffer);
  // The first 5 bytes are FF 11 03 04 01. Dropping FF leaves 4, so 1 more is read to complete the
  // head; its byte count 4 means 9 bytes in total, so 4 remain. The noise byte is not counted in
  // the received length.
  EXPECT_EQ(line.asked, (std::vector<int>{5, 1, 4}));
  EXPECT_EQ(rx.received, 9);
  EXPECT_EQ(Bytes(buffer, buffer + 9), answer);
}

TEST(ReceiveFrameTest, NeverReadsBeyondTheBuffer) {
  // Byte counts that would need more than 256 bytes read nothing more.
  for (int count : {251, 252, 255}) {
    // The second chunk is longer than any announced rest, so a read that went too far would be
    // served and would show up in the result.
    ScriptedLine line{{Bytes{0x11, 0x03, static_cast<std::uint8_t>(count), 0, 0}, Bytes(300, 0xAA)}, {}};
    std::uint8_t buffer[CModbusMaster::kAnswerBufferSize] = {};
    const auto rx = CModbusMaster::ReceiveFrame(line, 0x11, 0x03, buffer);
    if (count == 251) {
      // 3 + 251 + 2 is exactly 256, the largest frame that fits; a count of 252 would need 257, so
      // reading stops after the first 5 bytes.
      EXPECT_EQ(rx.received, 256);
    } else {
      EXPECT_EQ(rx.received, 5) << count;
      EXPECT_EQ(line.asked.size(), 1u);
    }
  }
}

TEST(ReceiveFrameTest, ExceptionFrameIsFiveBytes) {
  // Address, function, code and CRC fill the first read. The three bytes behind them must stay
  // unread, since here the third byte is an exception code and not a byte count.
  ScriptedLine line{{WithCrc({0x11, 0x83, 0x02}), Bytes{9, 9, 9}}, {}};
  std::uint8_t buffer[CModbusMaster::kAnswerBufferSize] = {};
  const auto rx = CModbusMaster::ReceiveFrame(line, 0x11, 0x03, buffer);
  EXPECT_EQ(rx.received, 5);
  EXPECT_EQ(line.asked, (std::vector<int>{5}));
}

TEST(AnswerDataTest, RegistersAndTerminatedIdentification) {
  // The same buffer serves both copies, so the second check also shows that the register bytes are
  // replaced and not appended to.
  SReadBuffer out;
  const Bytes regs = WithCrc({0x11, 0x03, 0x04, 1, 2, 3, 4});
  CModbusMaster::CopyAnswerData(0x03, regs.data(), regs.size(), out);
  EXPECT_EQ(out.data, (Bytes{1, 2, 3, 4}));
  const Bytes id = WithCrc({0x11, 0x11, 0x03, 'a', 'b', 'c'});
  CModbusMaster::CopyAnswerData(0x11, id.data(), id.size(), out);
  // The 3 head bytes and the CRC are left out as for registers, but an identification gets a
  // closing zero, so its size is one more than the announced 3.
  EXPECT_EQ(out.data, (Bytes{'a', 'b', 'c', 0}));
}

}  // namespace
}  // namespace tarvik::test
