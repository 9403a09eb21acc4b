// The simulated logger seen from the wire: raw requests in, raw answers out,
// through a real port on its pseudo-terminal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimulatedLogger.h"
#include "devicelink/ComPort.h"
#include "devicelink/ModbusCrc.h"

namespace tarvik {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Crc(Bytes frame) {
  const std::uint16_t crc = ModbusCrc16(frame.data(), frame.size());
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  return frame;
}

Bytes Padded(Bytes frame) {
  frame = Crc(std::move(frame));
  if (frame.size() % 2 == 0) frame.push_back(0);
  return frame;
}

struct SWireCase {
  const char* name;
  Bytes request;
  Bytes answer;  // empty: no answer
};

void PrintTo(const SWireCase& c, std::ostream* os) { *os << c.name; }

class SimulatedLoggerTest : public ::testing::TestWithParam<SWireCase> {
 protected:
  void SetUp() override {
    SSimSettings s;
    s.address = 5;
    s.baud = 19200;
    s.identification = "ID";
    m_sim = std::make_unique<CSimulatedLogger>(s);
    ASSERT_TRUE(m_sim->Start());
    m_sim->SetRegister(0x0100, 0xBEEF);
    ASSERT_TRUE(m_port.Open(m_sim->PortPath()));
    ASSERT_TRUE(m_port.SetLineSettings({19200, 8, Parity::None, StopBits::One}));
    SCommTimeouts t;
    t.ReadIntervalTimeout = 50;
    t.ReadTotalTimeoutConstant = 300;
    ASSERT_TRUE(m_port.SetTimeouts(t));
  }
  std::unique_ptr<CSimulatedLogger> m_sim;
  CComPort m_port;
};

TEST_P(SimulatedLoggerTest, Answers) {
  const auto& c = GetParam();
  ASSERT_EQ(m_port.Write(c.request.data(), static_cast<int>(c.request.size())), static_cast<int>(c.request.size()));
  std::uint8_t buffer[300];
  const int n = m_port.Read(buffer, sizeof buffer);
  EXPECT_EQ(Bytes(buffer, buffer + std::max(n, 0)), c.answer);
}

const SWireCase kWireCases[] = {
    {"read", Padded({5, 0x03, 0x01, 0x00, 0x00, 0x01}), Crc({5, 0x03, 0x02, 0xBE, 0xEF})},
    {"read_unpadded_still_answered", Crc({5, 0x03, 0x01, 0x00, 0x00, 0x01}), Crc({5, 0x03, 0x02, 0xBE, 0xEF})},
    {"read_zero_registers", Padded({5, 0x03, 0x01, 0x00, 0x00, 0x00}), Crc({5, 0x83, 0x03})},
    {"read_126_registers", Padded({5, 0x03, 0x00, 0x00, 0x00, 126}), Crc({5, 0x83, 0x03})},
    {"read_past_the_end", Padded({5, 0x03, 0xFF, 0xFF, 0x00, 0x02}), Crc({5, 0x83, 0x02})},
    {"write", Padded({5, 0x10, 0x02, 0x00, 0x00, 0x01, 0x02, 0x12, 0x34}), Crc({5, 0x10, 0x02, 0x00, 0x00, 0x01})},
    {"write_bad_byte_count", Padded({5, 0x10, 0x02, 0x00, 0x00, 0x01, 0x04, 0x12, 0x34, 0, 0}), Crc({5, 0x90, 0x03})},
    {"slave_id", Padded({5, 0x11}), Crc({5, 0x11, 0x02, 'I', 'D'})},
    {"unknown_function", Padded({5, 0x2B, 0x0E}), Crc({5, 0xAB, 0x01})},
    {"other_address", Padded({6, 0x11}), {}},
    {"bad_crc", Bytes{5, 0x11, 0x00, 0x00, 0x00}, {}},
};

INSTANTIATE_TEST_SUITE_P(Wire, SimulatedLoggerTest, ::testing::ValuesIn(kWireCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedLoggerTest, SeesThePaddingAndMovesAfterAWrite) {
  const Bytes write = Padded({5, 0x10, 0x00, 0x20, 0x00, 0x01, 0x02, 0xAB, 0xCD});
  ASSERT_EQ(m_port.Write(write.data(), static_cast<int>(write.size())), 11);
  std::uint8_t buffer[16];
  EXPECT_EQ(m_port.Read(buffer, 8), 8);
  EXPECT_EQ(m_sim->GetRegister(0x20), 0xABCD);
  EXPECT_FALSE(m_sim->GetLastPadded());
  const Bytes read = Padded({5, 0x03, 0x00, 0x20, 0x00, 0x01});
  ASSERT_EQ(m_port.Write(read.data(), static_cast<int>(read.size())), 9);
  EXPECT_EQ(m_port.Read(buffer, 7), 7);
  EXPECT_TRUE(m_sim->GetLastPadded());
  EXPECT_EQ(m_sim->GetLastRequest(), read);
  EXPECT_EQ(m_sim->GetRequestCount(), 2);
}

}  // namespace
}  // namespace tarvik
