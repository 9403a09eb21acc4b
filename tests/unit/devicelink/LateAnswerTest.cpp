// Answers that come late: a logger behind a slow line answers every request
// it heard, in order, long after the master gave up on it. No such answer may
// ever be taken for the answer to another request.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "DescriptorSink.h"
#include "SimLink.h"
#include "SimLinkTest.h"
#include "TempDir.h"

namespace tarvik::test {
namespace {

using namespace std::chrono_literals;

// Three blocks of the same size, so that an answer to one passes every check
// of a request for another: only the values tell them apart.
struct SBlock {
  std::uint16_t start;
  std::uint16_t mark;
};
constexpr SBlock kBlocks[] = {{0x0010, 0xA000}, {0x0050, 0xB000}, {0x0090, 0xC000}};
constexpr std::uint16_t kCount = 3;

struct SLateCase {
  int delayMs;
  int requests;  // how many requests in a row are late
  int from;      // the first late one, counted from the start
};

class LateAnswerTest : public SimLinkTest, public ::testing::WithParamInterface<SLateCase> {
 protected:
  void SetUp() override {
    SimLinkTest::SetUp();
    for (const SBlock& b : kBlocks) {
      for (std::uint16_t i = 0; i < kCount; ++i) m_sim.SetRegister(b.start + i, b.mark + i);
    }
  }

  // Reads a block: true with its own values, false when the read failed; a
  // read that returns another block's values fails the test.
  bool ReadBlock(const SBlock& b) {
    const auto data = m_link.ReadRegisters(kAddress, b.start, kCount);
    if (!data) return false;
    EXPECT_EQ(data->size(), 2u * kCount);
    for (std::uint16_t i = 0; i < kCount && 2u * i + 1 < data->size(); ++i) {
      const std::uint16_t value = static_cast<std::uint16_t>((data->data[2 * i] << 8) | data->data[2 * i + 1]);
      EXPECT_EQ(value, b.mark + i) << "block at " << b.start << " got another request's answer";
    }
    return true;
  }
};

// The read timeout is about 130 ms. 450 ms late: the three attempts of a
// request give up and their answers arrive while the next request waits.
// 200 ms late for two requests in a row: the second attempt takes the first
// one's answer, and its own comes while the next request waits.
TEST_P(LateAnswerTest, NoReadTakesAnotherRequestsAnswer) {
  const SLateCase c = GetParam();
  m_sim.AnswerLate(std::chrono::milliseconds(c.delayMs), c.requests, c.from);
  int succeeded = 0;
  for (int round = 0; round < 2; ++round) {
    for (const SBlock& b : kBlocks) succeeded += ReadBlock(b) ? 1 : 0;
  }
  EXPECT_GE(succeeded, 4);
  // The line ends in step: every block reads as itself.
  for (const SBlock& b : kBlocks) EXPECT_TRUE(ReadBlock(b));
  EXPECT_FALSE(Master().IsOutOfStep());
}

std::vector<SLateCase> LateCases() {
  std::vector<SLateCase> cases;
  for (int from = 1; from <= 5; ++from) {
    cases.push_back({450, 1, from});
    cases.push_back({200, 2, from});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Delays, LateAnswerTest, ::testing::ValuesIn(LateCases()), [](const auto& info) {
  return std::to_string(info.param.delayMs) + "ms_x" + std::to_string(info.param.requests) + "_from" +
         std::to_string(info.param.from);
});

class LineInStepTest : public SimLinkTest {};

// A mute logger: the first request is tried three times; after it the line is
// out of step, so the next transaction sends only its probes and no request
// that a stale answer could serve. Once the logger speaks again the first
// probe brings the line into step and the request goes out.
TEST_F(LineInStepTest, AfterAMuteSpellOnlyProbesGoOutUntilOneIsAnswered) {
  Master().SetRetryCount(2);
  m_sim.AnswerNothing(-1);
  EXPECT_EQ(m_link.ReadRegisters(kAddress, 0, 3), nullptr);
  EXPECT_EQ(LastError(), ModbusError::Timeout);
  EXPECT_TRUE(Master().IsOutOfStep());
  EXPECT_EQ(m_sim.GetRequestCount(), 3);

  EXPECT_EQ(m_link.ReadRegisters(kAddress, 0x40, 13), nullptr);
  EXPECT_EQ(LastError(), ModbusError::Timeout);
  EXPECT_EQ(m_sim.GetRequestCount(), 6);
  // Probes read a few live-value registers with a count no record uses.
  const auto probe = m_sim.GetLastRequest();
  ASSERT_GE(probe.size(), 6u);
  EXPECT_EQ(probe[1], 0x03);
  EXPECT_EQ((probe[2] << 8) | probe[3], CModbusMaster::kProbeStart);
  EXPECT_EQ(m_link.GetNetworkStatistics().packets, 6u);
  EXPECT_EQ(m_link.GetNetworkStatistics().errors, 6u);

  m_sim.AnswerNothing(0);
  EXPECT_NE(m_link.ReadRegisters(kAddress, 0x40, 13), nullptr);
  EXPECT_FALSE(Master().IsOutOfStep());
  EXPECT_EQ(m_sim.GetRequestCount(), 8);
  // In step, a request goes out alone.
  EXPECT_NE(m_link.ReadRegisters(kAddress, 0, 3), nullptr);
  EXPECT_EQ(m_sim.GetRequestCount(), 9);
}

// A refusal of a probe (busy) is the outcome, not a sign that the line is in
// step: the request does not go out, and the next call probes again.
TEST_F(LineInStepTest, AProbeRefusedAsBusyIsTheOutcomeAndTheLineStaysOutOfStep) {
  m_sim.AnswerNothing(-1);
  EXPECT_EQ(m_link.GetSlaveId(kAddress), nullptr);
  m_sim.AnswerNothing(0);
  m_sim.AnswerException(8, 1);
  EXPECT_EQ(m_link.GetSlaveId(kAddress), nullptr);
  EXPECT_EQ(LastError(), ModbusError::DeviceBusy);
  EXPECT_TRUE(Master().IsOutOfStep());
  EXPECT_EQ(m_sim.GetRequestCount(), 3 + 1);
  EXPECT_NE(m_link.GetSlaveId(kAddress), nullptr);
  EXPECT_FALSE(Master().IsOutOfStep());
  EXPECT_EQ(m_sim.GetRequestCount(), 4 + 2);
}

// A logger that answers in order but unevenly late: the refusals of two
// probes come while the line still owes a register read its answer. No
// refusal lets a stale answer through to the next read.
TEST_F(LineInStepTest, LateRefusalsOfProbesLetNoStaleAnswerThrough) {
  for (std::uint16_t i = 0; i < 3; ++i) {
    m_sim.SetRegister(0x0100 + i, 0xA000 + i);
    m_sim.SetRegister(0x0140 + i, 0xB000 + i);
  }
  auto block = [this](std::uint16_t start) {
    std::vector<std::uint16_t> v;
    const auto data = m_link.ReadRegisters(kAddress, start, 3);
    if (!data) return v;
    for (std::size_t i = 0; i + 1 < data->size(); i += 2)
      v.push_back(static_cast<std::uint16_t>((data->data[i] << 8) | data->data[i + 1]));
    return v;
  };
  m_sim.AnswerNothing(3);
  EXPECT_EQ(m_link.GetSlaveId(kAddress), nullptr);  // requests 1 to 3
  // 4: a probe refused 500 ms late, 5: one refused 216 ms late, 6: answered
  // 100 ms late.
  m_sim.AnswerExceptionAt(4, 8);
  m_sim.AnswerLateAt(4, 500ms);
  m_sim.AnswerExceptionAt(5, 8);
  m_sim.AnswerLateAt(5, 216ms);
  m_sim.AnswerLateAt(6, 100ms);
  for (int round = 0; round < 6; ++round) {
    const auto a = block(0x0100);
    if (!a.empty()) {
      EXPECT_EQ(a, (std::vector<std::uint16_t>{0xA000, 0xA001, 0xA002}));
    }
    const auto b = block(0x0140);
    if (!b.empty()) {
      EXPECT_EQ(b, (std::vector<std::uint16_t>{0xB000, 0xB001, 0xB002}));
    }
  }
  EXPECT_EQ(block(0x0140), (std::vector<std::uint16_t>{0xB000, 0xB001, 0xB002}));
}

// A line whose every answer ends with a glitch byte: after one lost answer
// the probe's answer, followed by that byte, still brings it into step.
TEST_F(LineInStepTest, AGlitchByteAfterEachAnswerDoesNotKeepTheLineOutOfStep) {
  m_sim.SuffixNoise(1, -1);
  ASSERT_NE(m_link.ReadRegisters(kAddress, 0, 3), nullptr);
  m_sim.AnswerNothing(1);
  ASSERT_NE(m_link.ReadRegisters(kAddress, 0, 3), nullptr);  // the retry is answered
  EXPECT_TRUE(Master().IsOutOfStep());
  for (int i = 0; i < 4; ++i) EXPECT_NE(m_link.ReadRegisters(kAddress, 0x40, 13), nullptr) << i;
  EXPECT_FALSE(Master().IsOutOfStep());
}

// A device exception is an answer: the line stays in step, no probe follows.
TEST_F(LineInStepTest, ADeviceExceptionLeavesTheLineInStep) {
  m_sim.AnswerException(2, 1);
  EXPECT_EQ(m_link.ReadRegisters(kAddress, 0, 3), nullptr);
  EXPECT_EQ(LastError(), ModbusError::IllegalDataAddress);
  EXPECT_FALSE(Master().IsOutOfStep());
  EXPECT_NE(m_link.ReadRegisters(kAddress, 0, 3), nullptr);
  EXPECT_EQ(m_sim.GetRequestCount(), 2);
}

// The probe's answer is recognised by its own count only: another probe's
// answer, a register answer of the same length or a bad CRC are not it.
TEST(ProbeAnswerTest, OnlyTheProbesOwnAnswerCounts) {
  auto answer = [](std::uint8_t slave, std::uint8_t function, std::uint8_t bytes) {
    std::vector<std::uint8_t> frame{slave, function, bytes};
    frame.resize(3u + bytes, 0x5A);
    return WithCrc(frame);
  };
  const auto own = answer(17, 0x03, 4);
  EXPECT_TRUE(CModbusMaster::IsProbeAnswer(own.data(), own.size(), 17, 2));
  EXPECT_FALSE(CModbusMaster::IsProbeAnswer(own.data(), own.size(), 17, 1));
  EXPECT_FALSE(CModbusMaster::IsProbeAnswer(own.data(), own.size(), 18, 2));
  auto broken = own;
  broken.back() ^= 1;
  EXPECT_FALSE(CModbusMaster::IsProbeAnswer(broken.data(), broken.size(), 17, 2));
  const auto other = answer(17, 0x47, 4);
  EXPECT_FALSE(CModbusMaster::IsProbeAnswer(other.data(), other.size(), 17, 2));
}

// No count of a probe is the count of a register block the program reads.
TEST(ProbeAnswerTest, ProbeCountsDifferFromEveryBlockRead) {
  for (const std::uint16_t count : CModbusMaster::kProbeCounts) {
    for (const std::uint16_t used : {3, 13, 6, 31, 24, 120, 72, 19, 5, 29}) EXPECT_NE(count, used);
  }
}

// A logger still reading the card for a request the operator gave up on
// refuses everything else as busy, then sends that answer: answers out of
// order. The late answer to "read A from 0" must not serve "read B from 0".
class OutOfOrderCard : public ::testing::Test {
 protected:
  static constexpr std::uint8_t kAddress = CSimLink::kAddress;
  void SetUp() override {
    m_dir.Write("card/A.CSV", std::string(600, 'A'));
    m_dir.Write("card/B.CSV", std::string(600, 'B'));
    m_logger = std::make_unique<CSimLink>(CSimLink::CardSettings(m_dir / "card"));
    ASSERT_TRUE(m_logger->Open());
  }
  std::string Read(const std::string& name, CCancelEvent& cancel, SFileReadOutcome& outcome) {
    const auto local = m_dir / ("local-" + name);
    const int fd = ::open(local.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    SFileInfo info;
    info.name = name;
    info.size = 600;
    outcome = m_logger->m_link.ReadFile(kAddress, {"\\" + name, info}, DescriptorSink(fd), &cancel);
    ::close(fd);
    return TempDir::Read(local);
  }
  TempDir m_dir;
  std::unique_ptr<CSimLink> m_logger;
};

TEST_F(OutOfOrderCard, ARefusalIsNoProofThatTheLineIsInStep) {
  m_logger->m_sim.AnswerLateAt(1, 3000ms);  // "read A from 0": the card is slow
  m_logger->m_sim.BusyWhileLate(true);
  CCancelEvent cancelA;
  std::thread worker([&] {
    SFileReadOutcome o;
    Read("A.CSV", cancelA, o);
    EXPECT_EQ(o.error, ModbusError::Cancelled);
  });
  ASSERT_TRUE(m_logger->m_sim.WaitForRequestCount(1, 2000ms));
  std::this_thread::sleep_for(300ms);
  cancelA.Set();  // the operator gives up on A
  worker.join();
  CCancelEvent cancelB;
  SFileReadOutcome o;
  const std::string b = Read("B.CSV", cancelB, o);
  EXPECT_TRUE(o.Complete());
  EXPECT_EQ(b, std::string(600, 'B'));
}

// A late answer to a write of the network parameters still moves the logger.
TEST_F(LineInStepTest, ALateAnswerToTheNetworkWriteStillMovesTheLogger) {
  m_sim.AnswerLateAt(1, 60ms);  // late, but within the read timeout
  EXPECT_TRUE(m_link.WriteNetParameters(kAddress, SNetParameters{9, 33, 1}));
  EXPECT_EQ(m_sim.GetAddress(), 33);
}

}  // namespace
}  // namespace tarvik::test
