#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <tuple>
#include <vector>

#include "SimLink.h"
#include "TempDir.h"
#include "core/devicelink/DeviceBatch.h"
#include "core/devicelink/DeviceCommandTypes.h"
#include "core/devicelink/DeviceOperation.h"
#include "core/devicelink/ProcessArciveChannelsOperation.h"
#include "core/devicelink/ScanForDeviceOperation.h"
#include "core/base/OperationRunner.h"

using namespace tarvik;
using namespace std::chrono_literals;
using tarvik::test::CSimLink;

namespace {

SDeviceRequest Request(DeviceCommand command, DeviceInput input = {}) {
  return CSimLink::Request(command, std::move(input));
}

// Records the progress of a list operation and runs an action before an item.
class CRecordingProgress {
 public:
  using Event = std::tuple<char, int, int>;  // 's'tarting or 'f'inished, channel, index
  std::function<void(int index)> beforeItem;

  void Attach(CLongRunOperation& op) {
    m_starting = op.ItemStarting().Subscribe([this](int channel, int index) { OnItemStarting(channel, index); });
    m_finished = op.ItemFinished().Subscribe([this](int channel, int index) { OnItemFinished(channel, index); });
  }
  void OnItemStarting(int channel, int index) {
    if (beforeItem) beforeItem(index);
    std::lock_guard guard(m_lock);
    m_events.emplace_back('s', channel, index);
  }
  void OnItemFinished(int channel, int index) {
    std::lock_guard guard(m_lock);
    m_events.emplace_back('f', channel, index);
  }
  std::vector<Event> Events() {
    std::lock_guard guard(m_lock);
    return m_events;
  }

 private:
  std::mutex m_lock;
  std::vector<Event> m_events;
  CSubscription m_starting;
  CSubscription m_finished;
};

}  // namespace

TEST(DeviceOperation, MissingInputFailsAndRunsNothing) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  struct SCase {
    DeviceCommand command;
    DeviceInput input;  // none, or of the wrong type
  };
  const std::vector<SCase> cases = {
      {DeviceCommand::ReadIndividualArchiveParameters, {}},
      {DeviceCommand::GetDirectoryListing, {}},
      {DeviceCommand::WriteNetParameters, {}},
      {DeviceCommand::WriteNetParameters, DeviceInput{5}},
      {DeviceCommand::WriteGlobalArchiveParameters, {}},
      {DeviceCommand::WriteDateTime, {}},
      {DeviceCommand::WriteIndividualArchiveParameters, {}},
      {DeviceCommand::WriteChannelList, {}},
      {DeviceCommand::WriteAllChannels, {}},
      {DeviceCommand::WriteCurrentChannelParameters, {}},
      {DeviceCommand::WriteDigitalSignatureKey, {}},
      {DeviceCommand::WriteScheduleParameters, {}},
      {DeviceCommand::SetModemBaudRateAndConnect, {}},
      {DeviceCommand::ReadChannelList, DeviceInput{std::vector<int>{1, 2}}},  // the channel-list operation's
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command));
    CDeviceOperation op(s.m_link, Request(c.command, c.input));
    EXPECT_EQ(op.Run(nullptr), 1);
    EXPECT_TRUE(op.Request().failed);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(op.Request().result));
  }
  EXPECT_EQ(s.m_sim.GetRequestCount(), 0);
}

TEST(DeviceOperation, CommandsStoreTheirResultAndOutcome) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  {
    CDeviceOperation op(s.m_link, Request(DeviceCommand::GetSlaveId));
    ASSERT_EQ(op.Run(nullptr), 1);
    EXPECT_FALSE(op.Request().failed);
    EXPECT_EQ(op.Request().resultCode, ModbusError::Success);
    EXPECT_EQ(op.Request().modemStatus, ModemStatus::Success);
    ASSERT_NE(op.Request().ResultAs<std::string>(), nullptr);
    EXPECT_EQ(*op.Request().ResultAs<std::string>(), "Tarvik SIM 1.0");
  }
  {
    CDeviceOperation op(s.m_link, Request(DeviceCommand::ReadIndividualArchiveParameters, DeviceInput{5}));
    ASSERT_EQ(op.Run(nullptr), 1);
    EXPECT_FALSE(op.Request().failed);
    ASSERT_NE(op.Request().ResultAs<SIndividualArchiveParameters>(), nullptr);
    EXPECT_EQ(op.Request().ResultAs<SIndividualArchiveParameters>()->channel, 5);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(op.Request().input));  // freed after the run
  }
  {
    // The logger refuses: failed, with its exception code, and no result.
    s.m_sim.AnswerException(2, 1);
    CDeviceOperation op(s.m_link, Request(DeviceCommand::ReadTarvikState));
    ASSERT_EQ(op.Run(nullptr), 1);
    EXPECT_TRUE(op.Request().failed);
    EXPECT_EQ(op.Request().resultCode, ModbusError::IllegalDataAddress);
    EXPECT_EQ(op.Request().ResultAs<STarvikState>(), nullptr);
  }
}

TEST(DeviceOperation, StopEventSetBeforehandRunsNothing) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  CCancelEvent stop;
  stop.Set();
  CDeviceOperation device(s.m_link, Request(DeviceCommand::GetSlaveId));
  EXPECT_EQ(device.Run(&stop), 0);
  CProcessArciveChannelsOperation list(s.m_link,
                                       Request(DeviceCommand::ReadChannelList, DeviceInput{std::vector<int>{1}}));
  EXPECT_EQ(list.Run(&stop), 0);
  CScanForDeviceOperation scan(s.m_link, CSimLink::kAddress, 0);
  EXPECT_EQ(scan.Run(&stop), 0);
  EXPECT_FALSE(scan.IsFound());
  EXPECT_EQ(s.m_sim.GetRequestCount(), 0);
}

TEST(DeviceOperation, CancelDuringAnExchangeGivesCancelled) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  ASSERT_TRUE(s.SetReadTimeout(600000, 0));
  s.m_sim.AnswerNothing(1);
  COperationRunner runner(std::make_unique<CDeviceOperation>(s.m_link, Request(DeviceCommand::ReadTarvikState)));
  ASSERT_TRUE(runner.Start());
  ASSERT_TRUE(s.m_sim.WaitForRequestCount(1, 20s));
  runner.Cancel();
  EXPECT_EQ(runner.Wait(), 0);
  auto& op = static_cast<CDeviceOperation&>(runner.Operation());
  EXPECT_TRUE(op.Request().failed);
  EXPECT_EQ(op.Request().resultCode, ModbusError::Cancelled);
}

// Writing three channels where the logger refuses the second: every channel
// is tried, each with its own outcome, and the progress follows the list.
TEST(ProcessArciveChannelsOperation, WriteContinuesAfterAFailedChannel) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  std::vector<SIndividualArchiveParameters> records(3);
  const int channels[] = {4, 17, 63};
  for (int i = 0; i < 3; ++i) records[i].channel = static_cast<std::int16_t>(channels[i]);
  CProcessArciveChannelsOperation op(s.m_link, Request(DeviceCommand::WriteChannelList, DeviceInput{std::move(records)}));
  CRecordingProgress progress;
  progress.beforeItem = [&](int index) {
    if (index == 1) s.m_sim.AnswerException(3, 1);
  };
  progress.Attach(op);
  ASSERT_EQ(op.Run(nullptr), 1);
  const auto* outcomes = op.Request().ResultAs<ChannelWriteOutcomes>();
  ASSERT_NE(outcomes, nullptr);
  const ChannelWriteOutcomes expected = {{true, 4}, {false, 17}, {true, 63}};
  EXPECT_EQ(*outcomes, expected);
  const std::vector<CRecordingProgress::Event> events = {{'s', 4, 0},  {'f', 4, 0},  {'s', 17, 1},
                                                         {'f', 17, 1}, {'s', 63, 2}, {'f', 63, 2}};
  EXPECT_EQ(progress.Events(), events);
}

TEST(ProcessArciveChannelsOperation, ReadFillsFailedEntriesWithDefaults) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  // 70 is no channel: its read fails without traffic.
  CProcessArciveChannelsOperation op(s.m_link,
                                     Request(DeviceCommand::ReadChannelList, DeviceInput{std::vector<int>{2, 70, 9}}));
  ASSERT_EQ(op.Run(nullptr), 1);
  const auto* records = op.Request().ResultAs<std::vector<SIndividualArchiveParameters>>();
  ASSERT_NE(records, nullptr);
  ASSERT_EQ(records->size(), 3u);
  EXPECT_EQ((*records)[0].channel, 2);
  EXPECT_EQ((*records)[1].channel, -1);
  EXPECT_EQ((*records)[1], SIndividualArchiveParameters{});
  EXPECT_EQ((*records)[2].channel, 9);
}

TEST(ProcessArciveChannelsOperation, MissingListFailsAndRunsNothing) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  for (const DeviceCommand command : {DeviceCommand::WriteChannelList, DeviceCommand::ReadChannelList}) {
    CProcessArciveChannelsOperation op(s.m_link, Request(command));
    EXPECT_EQ(op.Run(nullptr), 1);
    EXPECT_TRUE(op.Request().failed);
  }
  EXPECT_EQ(s.m_sim.GetRequestCount(), 0);
}

// The logger answers only at 2400 baud: the scan asks at the nine other
// speeds first, in its order, and the logger hears only the last request
// (an unanswered request at another speed leaves nothing to wait for).
TEST(ScanForDeviceOperation, FindsTheLoggerAt2400AfterTheNineOtherSpeeds) {
  CSimLink s(2400);
  ASSERT_TRUE(s.Open(9600));
  s.m_link.GetMaster()->SetRetryCount(0);
  CScanForDeviceOperation op(s.m_link, CSimLink::kAddress, 0);
  CRecordingProgress progress;
  progress.Attach(op);
  ASSERT_EQ(op.Run(nullptr), 1);
  ASSERT_TRUE(op.IsFound());
  EXPECT_EQ(*op.FoundSpeedCode(), 1);
  std::vector<int> tried;
  for (const auto& [kind, code, index] : progress.Events()) tried.push_back(code);
  EXPECT_EQ(tried, (std::vector<int>{3, 9, 0, 8, 7, 6, 5, 4, 2, 1}));
  EXPECT_EQ(s.m_sim.GetRequestCount(), 1);
  SLineSettings line;
  ASSERT_TRUE(s.m_link.ReadSettings(line));
  EXPECT_EQ(line.baud, 2400u);
  // The answer timeout of the last speed has twice the answer delay added.
  SCommTimeouts t;
  ASSERT_TRUE(s.m_link.ReadTimeouts(t));
  EXPECT_EQ(t.ReadTotalTimeoutConstant, TimeoutsForLine(line).ReadTotalTimeoutConstant);
}

TEST(ScanForDeviceOperation, AddsTwiceTheAnswerDelay) {
  CSimLink s(9600);
  ASSERT_TRUE(s.Open(9600));
  CScanForDeviceOperation op(s.m_link, CSimLink::kAddress, 7);
  ASSERT_EQ(op.Run(nullptr), 1);
  EXPECT_EQ(op.FoundSpeedCode(), 3);
  SCommTimeouts t;
  ASSERT_TRUE(s.m_link.ReadTimeouts(t));
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 125u + 14u);
}

// The logger goes quiet in the middle of a channel list: the list ends at
// the first channel left unanswered (its request and retries), with that
// channel's timeout as the outcome; the channels after it are not tried, so
// the logger hears nothing more (no probes, no requests).
TEST(ProcessArciveChannelsOperation, ListEndsAtTheFirstUnansweredChannel) {
  for (const DeviceCommand command : {DeviceCommand::ReadChannelList, DeviceCommand::WriteChannelList}) {
    SCOPED_TRACE(static_cast<int>(command));
    CSimLink s;
    ASSERT_TRUE(s.Open());
    const std::vector<int> channels = {3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<SIndividualArchiveParameters> records(channels.size());
    for (std::size_t i = 0; i < channels.size(); ++i) records[i].channel = static_cast<std::int16_t>(channels[i]);
    const bool write = command == DeviceCommand::WriteChannelList;
    CProcessArciveChannelsOperation op(s.m_link, Request(command, write ? DeviceInput{records} : DeviceInput{channels}));
    CRecordingProgress progress;
    progress.beforeItem = [&](int index) {
      if (index == 2) s.m_sim.AnswerNothing(-1);
    };
    progress.Attach(op);
    ASSERT_EQ(op.Run(nullptr), 1);

    const SDeviceRequest& done = op.Request();
    EXPECT_TRUE(done.failed);
    EXPECT_EQ(done.resultCode, ModbusError::Timeout);
    EXPECT_EQ(BatchAfter(done), EBatch::kEnd);
    EXPECT_EQ(s.m_sim.GetRequestCount(), 2 + s.Master().GetRetryCount() + 1);
    const std::vector<CRecordingProgress::Event> events = {{'s', 3, 0}, {'f', 3, 0}, {'s', 4, 1},
                                                           {'f', 4, 1}, {'s', 5, 2}, {'f', 5, 2}};
    EXPECT_EQ(progress.Events(), events);
    if (write) {
      const auto* written = done.ResultAs<ChannelWriteOutcomes>();
      ASSERT_NE(written, nullptr);
      EXPECT_EQ(*written, (ChannelWriteOutcomes{{true, 3}, {true, 4}, {false, 5}}));
    } else {
      const auto* read = done.ResultAs<std::vector<SIndividualArchiveParameters>>();
      ASSERT_NE(read, nullptr);
      ASSERT_EQ(read->size(), channels.size());
      EXPECT_EQ((*read)[1].channel, 4);
      for (std::size_t i = 2; i < read->size(); ++i) EXPECT_EQ((*read)[i].channel, -1) << i;
    }
  }
}

// The single command that writes a list goes on after a refused channel but
// not past a silent logger.
TEST(DeviceOperation, WriteListCommandEndsAtTheFirstUnansweredChannel) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  std::vector<SIndividualArchiveParameters> records(6);
  for (std::size_t i = 0; i < records.size(); ++i) records[i].channel = static_cast<std::int16_t>(i);
  s.m_sim.AnswerException(3, 1);  // the first channel is refused
  {
    CDeviceOperation op(s.m_link, Request(DeviceCommand::WriteChannelList, DeviceInput{records}));
    ASSERT_EQ(op.Run(nullptr), 1);
    EXPECT_TRUE(op.Request().failed);
    EXPECT_EQ(s.m_sim.GetRequestCount(), 6);
  }
  s.m_sim.AnswerNothing(-1);
  CDeviceOperation op(s.m_link, Request(DeviceCommand::WriteChannelList, DeviceInput{records}));
  ASSERT_EQ(op.Run(nullptr), 1);
  EXPECT_TRUE(op.Request().failed);
  EXPECT_EQ(op.Request().resultCode, ModbusError::Timeout);
  EXPECT_EQ(s.m_sim.GetRequestCount(), 6 + s.Master().GetRetryCount() + 1);
}

// Cancelled between two channels: the request says so, and ends a batch.
TEST(ProcessArciveChannelsOperation, CancelledListIsFailedAsCancelled) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  CCancelEvent stop;
  CProcessArciveChannelsOperation op(s.m_link,
                                     Request(DeviceCommand::ReadChannelList, DeviceInput{std::vector<int>{1, 2, 3}}));
  CRecordingProgress progress;
  progress.beforeItem = [&](int index) {
    if (index == 1) stop.Set();  // after the first channel's start: its read is cancelled or the next is not made
  };
  progress.Attach(op);
  EXPECT_EQ(op.Run(&stop), 0);
  EXPECT_TRUE(op.Request().failed);
  EXPECT_EQ(op.Request().resultCode, ModbusError::Cancelled);
  EXPECT_EQ(BatchAfter(op.Request()), EBatch::kEnd);
  EXPECT_EQ(s.m_sim.GetRequestCount(), 1);
}

namespace {

// Runs command C on the logger through its typed front and says whether its
// typed result came back.
template <DeviceCommand C>
bool TypedResultCame(CSimLink& s, typename SDeviceCommandTypes<C>::Input input = {}) {
  CDeviceOperation op(s.m_link, MakeDeviceRequest<C>(CSimLink::kAddress, std::move(input)));
  if (op.Run(nullptr) != 1) return false;
  return ResultOf<C>(op.Request()) != nullptr;
}

}  // namespace

// Every command that gives a result gives it as the type its front names
// (a wrong entry in the table reads as no result at all).
TEST(DeviceOperation, EveryTypedResultIsTheOneTheCommandStores) {
  const TempDir card;
  card.Write("a.csv", "1");
  CSimLink s(CSimLink::CardSettings(card.path()));
  ASSERT_TRUE(s.Open());
  using C = DeviceCommand;
  EXPECT_TRUE(TypedResultCame<C::GetSlaveId>(s));
  EXPECT_TRUE(TypedResultCame<C::ReadNetParameters>(s));
  EXPECT_TRUE(TypedResultCame<C::ReadGlobalArchiveParameters>(s));
  EXPECT_TRUE(TypedResultCame<C::ReadDateTime>(s));
  EXPECT_TRUE(TypedResultCame<C::ReadIndividualArchiveParameters>(s, 5));
  EXPECT_TRUE(TypedResultCame<C::ReadAllChannels>(s));
  EXPECT_TRUE(TypedResultCame<C::ReadCurrentChannelParameters>(s));
  EXPECT_TRUE(TypedResultCame<C::ReadChannelOperationalParameters>(s));
  EXPECT_TRUE(TypedResultCame<C::ReadTarvikState>(s));
  EXPECT_TRUE(TypedResultCame<C::ReadScheduleParameters>(s));
  EXPECT_TRUE(TypedResultCame<C::GetCardStatus>(s));
  EXPECT_TRUE(TypedResultCame<C::GetDirectoryListing>(s, std::string("\\*.*")));
  EXPECT_TRUE(TypedResultCame<C::AdjustCurrentChannels>(s));

  // The result of one command is never taken for another's.
  CDeviceOperation op(s.m_link, MakeDeviceRequest<C::ReadNetParameters>(CSimLink::kAddress));
  ASSERT_EQ(op.Run(nullptr), 1);
  EXPECT_NE(ResultOf<C::ReadNetParameters>(op.Request()), nullptr);
  SDeviceRequest other = std::move(op.Request());
  other.command = C::ReadGlobalArchiveParameters;
  EXPECT_EQ(ResultOf<C::ReadGlobalArchiveParameters>(other), nullptr);
}
