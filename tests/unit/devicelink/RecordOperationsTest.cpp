// The register-map operations against the simulated logger.
#include <gtest/gtest.h>

#include <numeric>

#include "SimLinkTest.h"
#include "core/devicelink/ArchivingScheduleCodec.h"

namespace tarvik::test {
namespace {

// Checks that the link's record operations use the expected register blocks and layouts against
// the simulated logger. The tests prepare registers directly in m_sim, call m_link, then compare
// the decoded record, the stored registers or the block named in the last request. Unchanged
// request counts show that bad arguments cause no traffic. Silence and raw answers set up in the
// simulator show what a read returns when only part of it, or none of it, succeeds. The last test
// uses a bare link without a port and checks the code it reports.
class RecordOperations : public SimLinkTest {
 protected:
  void Load(std::uint16_t start, const std::vector<std::uint16_t>& regs) {
    for (std::size_t i = 0; i < regs.size(); ++i) m_sim.SetRegister(static_cast<std::uint16_t>(start + i), regs[i]);
  }
  std::vector<std::uint16_t> Registers(std::uint16_t start, std::size_t count) {
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(m_sim.GetRegister(static_cast<std::uint16_t>(start + i)));
    return out;
  }
  // The start register and count of the last request.
  std::pair<int, int> LastBlock() {
    // Bytes 2 to 5 mean the same in register reads and writes: start high, start low, count high,
    // count low. For example 00 40 00 0D gives {0x0040, 13}.
    const auto r = m_sim.GetLastRequest();
    return {(r[2] << 8) | r[3], (r[4] << 8) | r[5]};
  }
};

TEST_F(RecordOperations, BlocksReadAndWrittenAtTheirAddresses) {
  Load(0x0000, {9, 300, 25});
  auto net = m_link.ReadNetParameters(kAddress);
  ASSERT_TRUE(net);
  EXPECT_EQ(*net, (SNetParameters{9, 300, 25}));
  EXPECT_EQ(LastBlock(), (std::pair{0x0000, 3}));

  EXPECT_TRUE(m_link.WriteDateTime(kAddress, {1, 2, 3, 4, 5, 2026}));
  EXPECT_EQ(Registers(0x0080, 6), (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 2026}));
  auto clock = m_link.ReadDateTime(kAddress);
  ASSERT_TRUE(clock);
  EXPECT_EQ(clock->year, 2026);

  SGlobalArchiveParameters g;
  g.clock_correction = -3;
  g.digital_signature = true;
  EXPECT_TRUE(m_link.WriteGlobalArchiveParameters(kAddress, g));
  EXPECT_EQ(LastBlock(), (std::pair{0x0040, 13}));
  auto back = m_link.ReadGlobalArchiveParameters(kAddress);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, g);

  CArchivingScheduleParameters schedule;
  schedule.continious = false;
  schedule.ranges[2] = {false, {1, 2, 0}, {3, 4, 0}};
  EXPECT_TRUE(m_link.WriteScheduleParameters(kAddress, schedule));
  m_sim.SetRegister(0x4000, 5);  // any non-zero mode reads as "by schedule"
  CArchivingScheduleParameters read;
  ASSERT_TRUE(m_link.ReadScheduleParameters(kAddress, read));
  EXPECT_EQ(read, schedule);

  Load(0x20C0, std::vector<std::uint16_t>(19, 0));
  // 0x20D2 is 0x20C0 + 18, the last of the 19 state registers, which holds the flags.
  m_sim.SetRegister(0x20D2, 0x8000);
  auto state = m_link.ReadTarvikState(kAddress);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status_flags, 0x8000);
  EXPECT_EQ(state->memory_signature, "0x" + std::string(64, '0'));

  std::array<std::uint8_t, 16> key{};
  std::iota(key.begin(), key.end(), 1);
  EXPECT_TRUE(m_link.WriteDigitalSignatureKey(kAddress, key.data()));
  // The first key byte goes into the low half of a register, so the bytes 1, 2, 3, 4 become 0x0201
  // and 0x0403.
  EXPECT_EQ(Registers(0x00C0, 2), (std::vector<std::uint16_t>{0x0201, 0x0403}));
  const int before = m_sim.GetRequestCount();
  // A null key has to be refused before anything is sent.
  EXPECT_FALSE(m_link.WriteDigitalSignatureKey(kAddress, nullptr));
  EXPECT_EQ(m_sim.GetRequestCount(), before);
}

TEST_F(RecordOperations, Channels) {
  SIndividualArchiveParameters p;
  p.archiving_on = p.polling_on = true;
  p.name = "Котёл 5";  // "ё" goes out in the logger's code page
  p.threshold = 2.5f;
  p.channel = 5;
  ASSERT_TRUE(m_link.WriteIndividualArchiveParameters(kAddress, p));
  EXPECT_EQ(LastBlock(), (std::pair{0x0240, 31}));
  // Both switches share the first register as its two lowest bits, so both on gives 3.
  EXPECT_EQ(m_sim.GetRegister(0x0240), 0x0003);

  auto read = m_link.ReadIndividualArchiveParameters(kAddress, 5);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, p);
  EXPECT_EQ(LastBlock(), (std::pair{0x0240, 31}));

  const int before = m_sim.GetRequestCount();
  // Channels run from 0 to 63; the numbers just outside are refused without a request.
  EXPECT_FALSE(m_link.ReadIndividualArchiveParameters(kAddress, 64));
  EXPECT_FALSE(m_link.ReadIndividualArchiveParameters(kAddress, -1));
  EXPECT_EQ(m_sim.GetRequestCount(), before);

  auto all = m_link.ReadAllChannels(kAddress);
  ASSERT_TRUE(all);
  EXPECT_EQ((*all)[5], p);
  EXPECT_EQ((*all)[63].channel, 63);

  // A logger that stops answering: every entry zero with channel number -1.
  Master().SetRetryCount(0);
  m_sim.AnswerNothing(-1);
  all = m_link.ReadAllChannels(kAddress);
  // The result is not null although no channel was read, so a caller must look at the channel
  // numbers or the last error to notice the failure.
  ASSERT_TRUE(all);
  EXPECT_EQ((*all)[0].channel, -1);
  EXPECT_EQ((*all)[0].net_address, 0);
  EXPECT_EQ((*all)[0].command_index, 0);
  EXPECT_EQ((*all)[63].channel, -1);
  EXPECT_EQ(LastError(), ModbusError::Timeout);
}

TEST_F(RecordOperations, CurrentInputsAndAdjustment) {
  CurrentChannels inputs;
  inputs[3] = {1, 250, -5.0f, 5.0f};
  ASSERT_TRUE(m_link.WriteCurrentChannelParameters(kAddress, inputs));
  EXPECT_EQ(LastBlock(), (std::pair{0x1100, 24}));
  auto back = m_link.ReadCurrentChannelParameters(kAddress);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, inputs);

  // The logger takes 1.4 s to answer the adjustment; the default timeouts
  // with the lengthening wait for it, and put back the constant afterwards.
  Load(0x3010, {0x0000, 0x3F80, 0x0000, 0x4000, 0x0000});
  SCommTimeouts before;
  ASSERT_TRUE(m_link.ReadTimeouts(before));
  m_sim.SetAnswerDelay(std::chrono::milliseconds(1400));
  auto result = m_link.AdjustCurrentChannels(kAddress);
  m_sim.SetAnswerDelay(std::chrono::milliseconds(0));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 0);
  // The value comes from the second pair of registers, low word first: 0x0000, 0x4000 is
  // 0x40000000, or 2.0. The first pair holds 1.0, so a wrong offset would show.
  EXPECT_FLOAT_EQ(result->value, 2.0f);
  SCommTimeouts after;
  ASSERT_TRUE(m_link.ReadTimeouts(after));
  EXPECT_EQ(after.ReadTotalTimeoutConstant, before.ReadTotalTimeoutConstant);
}

TEST_F(RecordOperations, LiveValuesInTwoBlocks) {
  m_sim.SetRegister(0x2000, 0x0040);           // channel 0: state 0, float
  m_sim.SetRegister(0x2000 + 3 * 63, 0x0001);  // channel 63: off
  auto values = m_link.ReadChannelOperationalParameters(kAddress);
  ASSERT_TRUE(values);
  // The type sits above the lowest four bits of the first register: 0x0040 >> 4 is 4, while the
  // state in the low bits stays 0.
  EXPECT_EQ((*values)[0].value_type, 4);
  EXPECT_EQ((*values)[63].state, 1);
  // Three registers for each of 64 channels make 192, read as 120 and then 72. The second block
  // starts at 0x2000 + 120 = 0x2078 with channel 40.
  EXPECT_EQ(LastBlock(), (std::pair{0x2078, 72}));

  // The first block is answered, the second never: channels 40..63 stay "not read".
  std::vector<std::uint8_t> first{kAddress, 0x03, 240};
  first.resize(3 + 240, 0);
  // The data follows three header bytes, high byte first, so index 4 is the low byte of channel
  // 0's first register.
  first[3 + 1] = 0x02;  // channel 0: timeout
  m_sim.AnswerRaw(WithCrc(first));
  // One retry means two attempts at the second block, and each needs its own bad answer; otherwise
  // the simulator would answer the retry properly.
  Master().SetRetryCount(1);
  for (int i = 0; i < 2; ++i) m_sim.AnswerRaw(WithCrc({0x55, 0x03, 0x00}));
  values = m_link.ReadChannelOperationalParameters(kAddress);
  ASSERT_TRUE(values);
  EXPECT_EQ((*values)[0].state, 2);
  EXPECT_EQ((*values)[39].state, 0);
  EXPECT_EQ((*values)[40].state, SChannelOperationalParameters::kNotRead);
  EXPECT_EQ((*values)[63].state, SChannelOperationalParameters::kNotRead);
}

TEST(RecordOperationsWithoutPort, NotInitialized) {
  CModBusHelper link;
  std::vector<int> codes;
  // The callback writes to codes by reference. Locals are destroyed in reverse order, so the
  // subscription goes before the vector does.
  const CSubscription results =
      link.ResultReported().Subscribe([&](ModbusError e, ModemStatus) { codes.push_back(ToInt(e)); });
  EXPECT_FALSE(link.ReadNetParameters(1));
  EXPECT_FALSE(link.ReadChannelOperationalParameters(1));
  EXPECT_FALSE(link.WriteAllChannels(1, {}));
  // One code per call, also for the live values, which would otherwise take two requests.
  EXPECT_EQ(codes, (std::vector<int>{34, 34, 34}));
}

}  // namespace
}  // namespace tarvik::test
