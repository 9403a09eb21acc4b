// One transaction of the master against the simulated logger: success paths,
// padding on the wire, every kind of bad answer, retries and counters.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "SimLinkTest.h"

namespace tarvik::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Runs single transactions of the master against the simulated logger and checks the returned
// data, the frame on the wire, the error code and the packet and error counters. A test first sets
// up the simulator's behaviour, then makes one call on m_link, then reads the outcome from the
// simulator, the master and the two result receivers. Bad answers are covered by a table whose
// rows each run as a test of their own. Separate tests cover byte gaps, retry limits,
// cancellation, line speed, text decoding and a slow paced line.
class TransactionTest : public SimLinkTest {};

TEST_F(TransactionTest, ReadsAndWritesRegistersWithOddLengthRequests) {
  m_sim.SetRegister(0x40, 0x1234);
  m_sim.SetRegister(0x41, 0xABCD);
  auto data = m_link.ReadRegisters(kAddress, 0x40, 2);
  ASSERT_TRUE(data);
  // Registers arrive high byte first, in the order of their addresses.
  EXPECT_EQ(data->data, (Bytes{0x12, 0x34, 0xAB, 0xCD}));
  // 8 bytes of frame and one padding byte.
  EXPECT_EQ(m_sim.GetLastRequest().size(), 9u);
  EXPECT_TRUE(m_sim.GetLastPadded());

  for (std::uint16_t count : {1, 2, 123}) {
    Bytes values(count * 2u);
    // Starting the pattern at count makes each round write different data, so registers left from
    // the round before cannot pass. With count 2 the bytes are 2, 3, 4, 5 and the last register is
    // 0x0405.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint8_t>(i + count);
    ASSERT_TRUE(m_link.WriteRegisters(kAddress, 0x100, count, values.data())) << count;
    // Nine bytes surround the data: address, function, start, count, byte count and CRC. The total
    // is odd for any count, for example 11 for one register and 255 for 123.
    EXPECT_EQ(m_sim.GetLastRequest().size(), 9u + 2u * count);  // odd already: sent as it is
    EXPECT_FALSE(m_sim.GetLastPadded());
    EXPECT_EQ(m_sim.GetRegister(static_cast<std::uint16_t>(0x100 + count - 1)),
              (values[values.size() - 2] << 8) | values.back());
  }
  // Too many registers for one request: refused without traffic.
  const int before = m_sim.GetRequestCount();
  Bytes many(2 * 125);
  EXPECT_FALSE(m_link.WriteRegisters(kAddress, 0, 125, many.data()));
  EXPECT_EQ(m_sim.GetRequestCount(), before);

  auto id = m_link.GetSlaveId(kAddress);
  ASSERT_TRUE(id);
  EXPECT_EQ(*id, "Tarvik SIM 1.0");
  // The request is four bytes, address, function and CRC, plus one byte of padding.
  EXPECT_EQ(m_sim.GetLastRequest().size(), 5u);
  // One read, three writes and the identification; the refused write is not counted.
  EXPECT_EQ(Master().GetPacketCount(), 5u);
  EXPECT_EQ(Master().GetErrorCount(), 0u);
}

struct SFaultCase {
  const char* name;
  std::function<void(CSimulatedLogger&)> fault;
  ModbusError expected;
  int requests;  // requests the logger heard
  // Counts failed attempts that the master may repeat, not failed transactions: an exception
  // accepted as the final answer leaves it at 0.
  std::uint32_t errors;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SFaultCase. Failures then show the row's name instead of raw bytes.
void PrintTo(const SFaultCase& c, std::ostream* os) { *os << c.name; }

// The same raw answer to every attempt.
std::function<void(CSimulatedLogger&)> Raw(Bytes answer) {
  // The answer is captured by value because the function runs long after the parameter is gone.
  // Three copies serve the three attempts of the default retry setting.
  return [answer](CSimulatedLogger& sim) {
    for (int i = 0; i < 3; ++i) sim.AnswerRaw(answer);
  };
}

std::function<void(CSimulatedLogger&)> Exception(std::uint8_t code) {
  // -1 keeps the exception in place for every attempt, so a code that is retried meets it again.
  return [code](CSimulatedLogger& sim) { sim.AnswerException(code, -1); };
}

class FaultTest : public TransactionTest, public ::testing::WithParamInterface<SFaultCase> {};

TEST_P(FaultTest, EndsWithTheCode) {
  const auto& c = GetParam();
  c.fault(m_sim);
  // Asking for two registers makes a byte count of 4 the only right one for the raw answers in the
  // table.
  auto data = m_link.ReadRegisters(kAddress, 0x10, 2);
  EXPECT_EQ(ToInt(LastError()), ToInt(c.expected));
  EXPECT_EQ(data != nullptr, c.expected == ModbusError::Success);
  EXPECT_EQ(Master().GetLastFailed(), c.expected != ModbusError::Success);
  EXPECT_EQ(m_sim.GetRequestCount(), c.requests);
  EXPECT_EQ(Master().GetPacketCount(), static_cast<std::uint32_t>(c.requests));
  EXPECT_EQ(Master().GetErrorCount(), c.errors);
  // Both receivers got the outcome once.
  const auto expected = Results{{c.expected, ModemStatus::Success}};
  // One entry per transaction, even after three attempts: failures that are retried are not
  // reported by themselves.
  EXPECT_EQ(StatusPane(), expected);
  EXPECT_EQ(MainWindow(), expected);
}

const std::uint8_t A = CSimLink::kAddress;
// Exceptions 1 to 4 and 7 to 9 end the transaction at once, with one request and no error counted.
// Other exception codes count as invalid data and are retried like damaged frames, up to three
// requests. One stray byte before the answer is tolerated, but two shift the frame so that the
// address no longer matches.
const SFaultCase kFaultCases[] = {
    {"one_noise_byte", [](CSimulatedLogger& s) { s.PrefixNoise(1, -1); }, ModbusError::Success, 1, 0},
    {"two_noise_bytes", [](CSimulatedLogger& s) { s.PrefixNoise(2, -1); }, ModbusError::WrongSlaveAddress, 3, 3},
    {"dead_line", [](CSimulatedLogger& s) { s.AnswerNothing(-1); }, ModbusError::Timeout, 3, 3},
    {"silent_once", [](CSimulatedLogger& s) { s.AnswerNothing(1); }, ModbusError::Success, 2, 1},
    {"crc_once", [](CSimulatedLogger& s) { s.CorruptCrc(1); }, ModbusError::Success, 2, 1},
    {"crc_always", [](CSimulatedLogger& s) { s.CorruptCrc(-1); }, ModbusError::CrcError, 3, 3},
    {"exception_1", Exception(1), ModbusError::IllegalFunction, 1, 0},
    {"exception_2", Exception(2), ModbusError::IllegalDataAddress, 1, 0},
    {"exception_3", Exception(3), ModbusError::IllegalDataValue, 1, 0},
    {"exception_4", Exception(4), ModbusError::DeviceFailure, 1, 0},
    {"exception_5", Exception(5), ModbusError::InvalidAnswerData, 3, 3},
    {"exception_6", Exception(6), ModbusError::InvalidAnswerData, 3, 3},
    {"action_in_progress", Exception(7), ModbusError::ActionInProgress, 1, 0},
    {"busy", Exception(8), ModbusError::DeviceBusy, 1, 0},
    {"usb_connected", Exception(9), ModbusError::UsbConnected, 1, 0},
    {"exception_0x20", Exception(0x20), ModbusError::InvalidAnswerData, 3, 3},
    {"wrong_address", Raw(WithCrc({0x05, 0x03, 0x04, 1, 2, 3, 4})), ModbusError::WrongSlaveAddress, 3, 3},
    {"wrong_function", Raw(WithCrc({A, 0x04, 0x04, 1, 2, 3, 4})), ModbusError::WrongFunction, 3, 3},
    {"too_few_registers", Raw(WithCrc({A, 0x03, 0x02, 1, 2})), ModbusError::InvalidAnswerData, 3, 3},
    {"overlong_byte_count", Raw(WithCrc({A, 0x03, 0xFF, 1, 2, 3, 4})), ModbusError::InvalidAnswerData, 3, 3},
    {"short_frame", Raw({A, 0x03, 0x04}), ModbusError::ReadFailed, 3, 3},
    {"truncated_body", Raw({A, 0x03, 0x04, 1, 2, 3}), ModbusError::InvalidAnswerData, 3, 3},
    {"garbage", Raw({0x00, 0xFF, 0x13, 0x37, 0x42, 0x99, 0x10}), ModbusError::WrongSlaveAddress, 3, 3},
};

// The row name becomes part of the test name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransactionTest, BytesOneAtATime) {
  // Gaps within the interval timeout (50 ms at 115200) are one frame.
  m_sim.SetByteGap(10ms);
  EXPECT_TRUE(m_link.ReadRegisters(kAddress, 0, 3));
  // A gap longer than the interval timeout cuts the frame short.
  m_sim.SetByteGap(120ms);
  EXPECT_FALSE(m_link.ReadRegisters(kAddress, 0, 3));
  EXPECT_NE(LastError(), ModbusError::Success);
  // Some bytes did arrive, so this is not the Timeout of a silent line. Which other code results
  // is left open.
  EXPECT_NE(LastError(), ModbusError::Timeout);
}

TEST_F(TransactionTest, RetryCountBoundsTheAttempts) {
  m_sim.AnswerNothing(-1);
  Master().SetRetryCount(0);
  EXPECT_FALSE(m_link.ReadRegisters(kAddress, 0, 1));
  EXPECT_EQ(m_sim.GetRequestCount(), 1);
  Master().SetRetryCount(4);
  EXPECT_FALSE(m_link.ReadRegisters(kAddress, 0, 1));
  // Four retries allow five attempts, on top of the one request from before: 1 + 5 = 6.
  EXPECT_EQ(m_sim.GetRequestCount(), 6);
  EXPECT_EQ(LastError(), ModbusError::Timeout);
}

TEST_F(TransactionTest, CancellationCountsAPacketButNoError) {
  CCancelEvent stop;
  // Cancelled while waiting for an answer that comes 400 ms late, well within
  // the settle time after a cancellation (256 × 4 + 125 ms here).
  SCommTimeouts t;
  ASSERT_TRUE(m_link.ReadTimeouts(t));
  t.ReadTotalTimeoutMultiplier = 4;
  // A full minute, so that the read cannot time out before the cancellation reaches it.
  t.ReadTotalTimeoutConstant = 60000;
  ASSERT_TRUE(m_link.SetTimeouts(t));
  m_sim.SetRegister(0, 1);
  m_sim.SetAnswerDelay(400ms);
  std::thread canceller([&] {
    // Waiting until the logger has heard the request makes the stop fall into the wait for the
    // answer, not before the sending.
    m_sim.WaitForRequestCount(1, 10s);
    stop.Set();
  });
  // This must not be an ASSERT: leaving the test with the thread still joinable would terminate
  // the program.
  EXPECT_FALSE(m_link.ReadRegisters(kAddress, 0, 1, &stop));
  canceller.join();
  EXPECT_EQ(LastError(), ModbusError::Cancelled);
  EXPECT_EQ(Master().GetPacketCount(), 1u);
  EXPECT_EQ(Master().GetErrorCount(), 0u);
  EXPECT_EQ(m_sim.GetRequestCount(), 1);  // not retried
  EXPECT_TRUE(m_link.GetPort()->IsCancelled());

  // A stop event set before the lock is taken ends the operation silently.
  const auto notified = StatusPane().size();
  EXPECT_FALSE(m_link.ReadRegisters(kAddress, 0, 1, &stop));
  EXPECT_EQ(StatusPane().size(), notified);
  EXPECT_EQ(Master().GetPacketCount(), 1u);

  // The next transaction waits for the late answer to the abandoned request,
  // drops it and gets the answer to its own.
  t.ReadTotalTimeoutConstant = 125;
  // The settle time becomes 256 × 4 + 125 = 1149 ms, still longer than the answer delay of 400 ms.
  ASSERT_TRUE(m_link.SetTimeouts(t));
  // A new value tells the answers apart: if a stale 1 were taken for the reply, the check for 2
  // would fail.
  m_sim.SetRegister(0, 2);
  auto data = m_link.ReadRegisters(kAddress, 0, 1);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->data, (Bytes{0, 2}));
  EXPECT_FALSE(m_link.GetPort()->IsCancelled());
}

TEST_F(TransactionTest, AnswersOnlyAtItsOwnSpeed) {
  // Only the link changes its speed; the simulator stays at 115200 and hears nothing it can
  // answer.
  ASSERT_TRUE(m_link.SetSettings({19200, 8, Parity::None, StopBits::One}, true));
  Master().SetRetryCount(0);
  EXPECT_FALSE(m_link.GetSlaveId(kAddress));
  EXPECT_EQ(LastError(), ModbusError::Timeout);
  ASSERT_TRUE(m_link.SetSettings({115200, 8, Parity::None, StopBits::One}, true));
  EXPECT_TRUE(m_link.GetSlaveId(kAddress));
}

TEST(TransactionTextTest, IdentificationComesInTheDeviceCodePage) {
  SSimSettings settings = CSimLink::Settings(115200);
  // The identification is changed before the simulator is built from these settings. The space
  // after \xEA also ends the escape, which would otherwise take in the 2.
  settings.identification = "\xD2\xE0\xF0\xE2\xE8\xEA 2";  // "Тарвик 2" in Windows-1251
  CSimLink s(settings);
  ASSERT_TRUE(s.Open());
  auto id = s.m_link.GetSlaveId(CSimLink::kAddress);
  ASSERT_TRUE(id);
  EXPECT_EQ(*id, "Тарвик 2");
}

class SlowLineTransactionTest : public SimLinkTest {
 protected:
  SlowLineTransactionTest() : SimLinkTest(9600) {}
};

TEST_F(SlowLineTransactionTest, PacedLineAndPreSendDelay) {
  EXPECT_EQ(Master().GetPreSendDelay(), 3u);
  SCommTimeouts t;
  ASSERT_TRUE(m_link.ReadTimeouts(t));
  EXPECT_EQ(t, TimeoutsForLine({9600, 8, Parity::None, StopBits::One}));
  // At the real speed of the line, 125 registers (255 bytes) still arrive whole.
  m_sim.SetPacing(true);
  // Register 124 is the last of the 125, at bytes 248 and 249 of the data, so a lost tail would be
  // noticed.
  m_sim.SetRegister(124, 0x5A5A);
  auto data = m_link.ReadRegisters(kAddress, 0, 125);
  ASSERT_TRUE(data);
  ASSERT_EQ(data->size(), 250u);
  EXPECT_EQ(data->data[248], 0x5A);
  // No error means that the first attempt succeeded, with no retry hiding a timeout that is too
  // short. At ten bits per byte the 255 bytes take about 266 ms.
  EXPECT_EQ(Master().GetErrorCount(), 0u);
}

}  // namespace
}  // namespace tarvik::test
