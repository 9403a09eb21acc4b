// The simulated logger's register map as the device link reads it: the
// defaults of the configuration pages, the clock, the state, the live values,
// the adjustment and the move to new network parameters.

#include "SimLinkTest.h"

namespace tarvik::test {
namespace {

using RegisterMap = SimLinkTest;

TEST_F(RegisterMap, StartsWithTheDefaultsOfTheConfigurationPages) {
  const auto net = m_link.ReadNetParameters(kAddress);
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(*net, (SNetParameters{9, kAddress, 1}));  // 115200 baud

  const auto global = m_link.ReadGlobalArchiveParameters(kAddress);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(*global, SGlobalArchiveParameters{});

  CArchivingScheduleParameters schedule;
  schedule.continious = false;
  schedule.ranges[2].enabled = false;
  ASSERT_TRUE(m_link.ReadScheduleParameters(kAddress, schedule));
  EXPECT_EQ(schedule, CArchivingScheduleParameters{});

  for (int channel : {0, 63}) {
    const auto read = m_link.ReadIndividualArchiveParameters(kAddress, channel);
    ASSERT_NE(read, nullptr);
    SIndividualArchiveParameters expected;
    expected.channel = static_cast<std::int16_t>(channel);
    EXPECT_EQ(*read, expected) << channel;
  }

  const auto inputs = m_link.ReadCurrentChannelParameters(kAddress);
  ASSERT_NE(inputs, nullptr);
  EXPECT_EQ(*inputs, CurrentChannels{});

  const auto state = m_link.ReadTarvikState(kAddress);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->start_cause, STarvikState::kPowerOn);
  EXPECT_EQ(state->status_flags, STarvikState::kNoMemoryCard);  // no card folder
  EXPECT_EQ(state->memory_signature.size(), 66u);
}

TEST_F(RegisterMap, LiveValuesAreValidAndChange) {
  // The values count tenths of seconds; the slow adjustment puts more than
  // one tenth between the two reads at the logger.
  const auto first = m_link.ReadChannelOperationalParameters(kAddress);
  ASSERT_NE(m_link.AdjustCurrentChannels(kAddress), nullptr);
  const auto later = m_link.ReadChannelOperationalParameters(kAddress);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(later, nullptr);
  for (const auto& channel : *later) EXPECT_EQ(channel.state, 0);
  EXPECT_NE((*later)[0].value, (*first)[0].value);
  EXPECT_NE((*later)[1].value, (*later)[0].value);
}

TEST_F(RegisterMap, TheClockRunsFromTheTimeWritten) {
  const STarvikDateTime set{5, 4, 3, 2, 1, 2020};
  ASSERT_TRUE(m_link.WriteDateTime(kAddress, set));
  const auto read = m_link.ReadDateTime(kAddress);
  ASSERT_NE(read, nullptr);
  // Seconds may have passed; the rest stays within the minute.
  EXPECT_EQ((STarvikDateTime{0, read->minute, read->hour, read->day, read->month, read->year}),
            (STarvikDateTime{0, 4, 3, 2, 1, 2020}));
  EXPECT_GE(read->second, 5);
}

TEST_F(RegisterMap, TheSlowAdjustmentSucceedsAtTheDefaultTimeouts) {
  const auto result = m_link.AdjustCurrentChannels(kAddress);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->status, 0);
}

TEST_F(RegisterMap, WritingTheNetworkParametersMovesTheLoggerAfterItsAnswer) {
  ASSERT_TRUE(m_link.WriteNetParameters(kAddress, SNetParameters{9, 33, 1}));
  EXPECT_EQ(m_sim.GetAddress(), 33);
  const auto net = m_link.ReadNetParameters(33);
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(*net, (SNetParameters{9, 33, 1}));
  EXPECT_EQ(m_link.ReadNetParameters(kAddress), nullptr);
  EXPECT_EQ(LastError(), ModbusError::Timeout);

  // A new speed: the logger no longer hears the old one.
  ASSERT_TRUE(m_link.WriteNetParameters(33, SNetParameters{5, 33, 1}));
  EXPECT_EQ(m_sim.GetBaud(), 19200u);
  EXPECT_EQ(m_link.ReadNetParameters(33), nullptr);
  SLineSettings line;
  line.baud = 19200;
  ASSERT_TRUE(m_link.SetSettings(line, true));
  EXPECT_NE(m_link.ReadNetParameters(33), nullptr);
}

}  // namespace
}  // namespace tarvik::test
