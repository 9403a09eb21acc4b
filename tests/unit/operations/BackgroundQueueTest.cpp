#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SimLink.h"
#include "core/devicelink/DeviceOperation.h"
#include "core/operations/BackgroundQueue.h"
#include "core/base/OperationRunner.h"
#include "core/base/AppSettings.h"

using namespace tarvik;
using namespace std::chrono_literals;
using tarvik::test::CSimLink;

namespace {

constexpr auto kGenerous = 20s;

SBackgroundRequest Request(DeviceCommand command) {
  SBackgroundRequest r;
  r.command = command;
  r.address = CSimLink::kAddress;
  return r;
}

// Counts every call of a queue's subscribers, as the windows subscribe: the
// state goes to three of them (status pane, connection panel, main window).
struct SReceiverCounts {
  std::atomic<int> state{0}, liveValues{0}, clock{0}, secondState{0}, identification{0}, mainResult{0}, dialEnded{0};
  std::vector<CSubscription> subscriptions;

  void Attach(CBackgroundQueue& queue) {
    subscriptions.push_back(
        queue.StateRead().Subscribe([this](const SBackgroundRequest&, const STarvikState*) { ++state; }));
    subscriptions.push_back(
        queue.StateRead().Subscribe([this](const SBackgroundRequest&, const STarvikState*) { ++secondState; }));
    subscriptions.push_back(
        queue.StateRead().Subscribe([this](const SBackgroundRequest&, const STarvikState*) { ++mainResult; }));
    subscriptions.push_back(queue.LiveValuesRead().Subscribe(
        [this](const SBackgroundRequest&, const ChannelOperationalValues*) { ++liveValues; }));
    subscriptions.push_back(
        queue.ClockRead().Subscribe([this](const SBackgroundRequest&, const STarvikDateTime*) { ++clock; }));
    subscriptions.push_back(queue.IdentificationRead().Subscribe(
        [this](const SBackgroundRequest&, const std::string*) { ++identification; }));
    subscriptions.push_back(queue.DialEnded().Subscribe([this](const SBackgroundRequest&) { ++dialEnded; }));
  }
  int Total() const { return state + liveValues + clock + secondState + identification + mainResult + dialEnded; }
};

}  // namespace

TEST(BackgroundQueue, EleventhRequestIsDroppedAndStopEmptiesTheQueue) {
  CModBusHelper link;  // no port: nothing can be served, everything waits
  SAppSettings settings;
  settings.polling_allowed = true;
  settings.polling_allowed_saved = false;
  CBackgroundQueue queue(link, settings);
  for (std::size_t i = 0; i < CBackgroundQueue::kMaxPending; ++i) {
    EXPECT_TRUE(queue.Enqueue(Request(DeviceCommand::ReadTarvikState))) << i;
  }
  EXPECT_FALSE(queue.Enqueue(Request(DeviceCommand::ReadTarvikState)));
  EXPECT_EQ(queue.PendingCount(), CBackgroundQueue::kMaxPending);
  EXPECT_TRUE(queue.IsRunning());

  queue.Stop();
  EXPECT_EQ(queue.PendingCount(), 0u);
  EXPECT_FALSE(settings.polling_allowed);
  EXPECT_TRUE(settings.polling_allowed_saved);
  queue.WaitForWorker();
  EXPECT_FALSE(queue.IsRunning());
  // After a stop the queue takes requests again.
  EXPECT_TRUE(queue.Enqueue(Request(DeviceCommand::ReadTarvikState)));
  EXPECT_EQ(queue.PendingCount(), 1u);
}

// A request queued while the link has no open port waits, with its worker,
// until a port opens; then it is served.
TEST(BackgroundQueue, RequestWaitsForThePortAndIsServedWhenItOpens) {
  struct SCase {
    const char* name;
    bool failedOpenFirst;  // the link exists but its port could not be opened
  };
  for (const SCase& c : {SCase{"never opened", false}, SCase{"open failed", true}}) {
    SCOPED_TRACE(c.name);
    CSimLink s(115200, /*onlyOwnSpeed=*/false);
    ASSERT_TRUE(s.m_sim.Start());
    if (c.failedOpenFirst) {
      s.m_link.ChangePort("/nonexistent/tarvik-port");
      ASSERT_FALSE(s.m_link.IsPortOpen());
    }
    SAppSettings settings;
    CBackgroundQueue queue(s.m_link, settings);
    std::promise<std::pair<SBackgroundRequest, std::string>> served;
    const CSubscription identification =
        queue.IdentificationRead().Subscribe([&](const SBackgroundRequest& r, const std::string* id) {
          served.set_value({r, id ? *id : std::string("<none>")});
        });
    ASSERT_TRUE(queue.Enqueue(Request(DeviceCommand::GetSlaveId)));
    auto answer = served.get_future();
    EXPECT_EQ(queue.PendingCount(), 1u);
    EXPECT_EQ(s.m_sim.GetRequestCount(), 0);

    ASSERT_TRUE(s.m_link.ChangePort(s.m_sim.PortPath()));
    ASSERT_EQ(answer.wait_for(kGenerous), std::future_status::ready);
    auto [request, id] = answer.get();
    EXPECT_EQ(id, "Tarvik SIM 1.0");
    EXPECT_FALSE(request.linkFailed);
    EXPECT_EQ(request.errorCode, ModbusError::Success);
    EXPECT_EQ(request.modemCode, ModemStatus::Success);
    queue.WaitForWorker();
    EXPECT_EQ(queue.PendingCount(), 0u);
  }
}

// Each command reaches its own subscribers, once each.
TEST(BackgroundQueue, EachCommandReachesItsReceivers) {
  struct SCase {
    DeviceCommand command;
    std::vector<int> expected;  // state, live, clock, second, identification, main, dial
  };
  const std::vector<SCase> cases = {
      {DeviceCommand::ReadTarvikState, {1, 0, 0, 1, 0, 1, 0}},
      {DeviceCommand::ReadChannelOperationalParameters, {0, 1, 0, 0, 0, 0, 0}},
      {DeviceCommand::ReadDateTime, {0, 0, 1, 0, 0, 0, 0}},
      {DeviceCommand::GetSlaveId, {0, 0, 0, 0, 1, 0, 0}},
      {DeviceCommand::ModemConnectOutcome, {0, 0, 0, 0, 0, 0, 1}},
      {DeviceCommand::ReadNetParameters, {0, 0, 0, 0, 0, 0, 0}},  // not a queue command
  };
  CSimLink s;
  ASSERT_TRUE(s.Open());
  SAppSettings settings;
  for (const SCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command));
    CBackgroundQueue queue(s.m_link, settings);
    SReceiverCounts counts;
    counts.Attach(queue);
    ASSERT_TRUE(queue.Enqueue(Request(c.command)));
    queue.WaitForWorker();
    const std::vector<int> got = {counts.state,          counts.liveValues, counts.clock,    counts.secondState,
                                  counts.identification, counts.mainResult, counts.dialEnded};
    EXPECT_EQ(got, c.expected);
  }
}

TEST(BackgroundQueue, StateSubscribersGetTheAnswerAndTheOutcomeInTheirOrder) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  SAppSettings settings;
  CBackgroundQueue queue(s.m_link, settings);
  std::promise<bool> gotState;
  std::vector<std::pair<ModbusError, ModemStatus>> results;
  std::mutex resultsLock;
  const CSubscription statusPane =
      queue.StateRead().Subscribe([&](const SBackgroundRequest& r, const STarvikState* state) {
        std::lock_guard guard(resultsLock);
        gotState.set_value(state != nullptr && !r.linkFailed && results.empty());
      });
  const CSubscription mainWindow = queue.StateRead().Subscribe([&](const SBackgroundRequest& r, const STarvikState*) {
    std::lock_guard guard(resultsLock);
    results.emplace_back(r.errorCode, r.modemCode);
  });
  ASSERT_TRUE(queue.Enqueue(Request(DeviceCommand::ReadTarvikState)));
  queue.WaitForWorker();
  EXPECT_TRUE(gotState.get_future().get());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, ModbusError::Success);
}

// Stop while the worker waits for the logger's answer: the exchange ends at
// once, nothing is reported, the worker ends and the device lock is free.
TEST(BackgroundQueue, StopDuringAnExchangeReportsNothing) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  const SCommTimeouts usual = TimeoutsForLine(SLineSettings{.baud = 115200});
  ASSERT_TRUE(s.SetReadTimeout(600000, 0));  // the answer would be awaited for ten minutes
  s.m_sim.AnswerNothing(1);
  SAppSettings settings;
  CBackgroundQueue queue(s.m_link, settings);
  SReceiverCounts counts;
  counts.Attach(queue);
  ASSERT_TRUE(queue.Enqueue(Request(DeviceCommand::GetSlaveId)));
  ASSERT_TRUE(s.m_sim.WaitForRequestCount(1, kGenerous));
  queue.Stop();
  queue.WaitForWorker();
  EXPECT_FALSE(queue.IsRunning());
  EXPECT_EQ(counts.Total(), 0);
  EXPECT_EQ(s.m_link.GetMaster()->GetLastError(), ModbusError::Cancelled);

  // The lock is free: the test thread exchanges at once, and so does the queue.
  ASSERT_TRUE(s.m_link.SetTimeouts(usual));
  EXPECT_NE(s.m_link.GetSlaveId(CSimLink::kAddress), nullptr);
  ASSERT_TRUE(queue.Enqueue(Request(DeviceCommand::GetSlaveId)));
  queue.WaitForWorker();
  EXPECT_EQ(counts.identification.load(), 1);
}

// Stop, Cancel and Enqueue at every moment: before the worker starts, while
// it waits for the device lock held by an operation, during an exchange and
// after it ended. No lock may stay held and no thread may stay running.
TEST(BackgroundQueueStress, StopCancelAndEnqueueAtAnyMoment) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  // Short read timeouts keep a cancelled exchange's settling short.
  ASSERT_TRUE(s.SetReadTimeout(3, 0));
  SAppSettings settings;
  auto queue = std::make_unique<CBackgroundQueue>(s.m_link, settings);
  SReceiverCounts counts;
  counts.Attach(*queue);
  const DeviceCommand commands[] = {DeviceCommand::ReadTarvikState, DeviceCommand::GetSlaveId,
                                    DeviceCommand::ReadDateTime, DeviceCommand::ReadChannelOperationalParameters};
  constexpr int kRounds = 3000;
  for (int i = 0; i < kRounds; ++i) {
    const SBackgroundRequest request = Request(commands[i % 4]);
    queue->Enqueue(request);
    switch (i % 5) {
      case 0:  // Stop before or as the worker starts
        queue->Stop();
        break;
      case 1: {  // an operation competes for the lock and is cancelled
        SDeviceRequest r;
        r.command = DeviceCommand::ReadTarvikState;
        r.address = CSimLink::kAddress;
        COperationRunner runner(std::make_unique<CDeviceOperation>(s.m_link, std::move(r)));
        runner.Start();
        queue->Enqueue(request);
        runner.Cancel();
        queue->Stop();
        runner.Wait();
        break;
      }
      case 2:  // let the worker run, then stop
        queue->Enqueue(request);
        std::this_thread::yield();
        queue->Stop();
        break;
      case 3:  // the worker ends by itself
        queue->WaitForWorker();
        break;
      default: {  // an operation runs to its end beside the queue
        SDeviceRequest r;
        r.command = DeviceCommand::GetSlaveId;
        r.address = CSimLink::kAddress;
        COperationRunner runner(std::make_unique<CDeviceOperation>(s.m_link, std::move(r)));
        runner.RunAndWait();
        break;
      }
    }
  }
  queue->Stop();
  queue->WaitForWorker();
  EXPECT_FALSE(queue->IsRunning());
  EXPECT_EQ(queue->PendingCount(), 0u);
  queue.reset();
  // Nobody holds the device lock: an exchange of this thread goes through.
  ASSERT_TRUE(s.SetReadTimeout(125, 1));
  EXPECT_NE(s.m_link.GetSlaveId(CSimLink::kAddress), nullptr);
  EXPECT_GT(counts.Total(), 0);
}

// The modem dial through the queue: the number is dialed, the phone used up,
// and the main window told; without a number nothing is dialed and the dial
// counts as failed.
TEST(BackgroundQueue, ModemDialThroughTheQueue) {
  SSimSettings settings = CSimLink::Settings(115200);
  settings.modem = true;
  settings.dialDelay = std::chrono::milliseconds(50);
  CSimLink s(settings);
  ASSERT_TRUE(s.Open());
  s.m_link.SetConnectionKind(CModBusHelper::ConnectionKind::Modem);
  SAppSettings appSettings;
  CBackgroundQueue queue(s.m_link, appSettings);
  std::mutex lock;
  std::vector<SBackgroundRequest> ended;
  std::condition_variable told;
  const CSubscription dialEnded = queue.DialEnded().Subscribe([&](const SBackgroundRequest& r) {
    std::lock_guard guard(lock);
    ended.push_back(r);
    told.notify_all();
  });
  SBackgroundRequest dial = Request(DeviceCommand::ModemConnectOutcome);
  dial.phone = "5551234";
  ASSERT_TRUE(queue.Enqueue(dial));
  dial.phone.clear();
  ASSERT_TRUE(queue.Enqueue(dial));
  {
    std::unique_lock guard(lock);
    ASSERT_TRUE(told.wait_for(guard, std::chrono::seconds(10), [&] { return ended.size() == 2; }));
  }
  EXPECT_FALSE(ended[0].linkFailed);
  EXPECT_TRUE(ended[0].phone.empty());
  EXPECT_EQ(ended[0].modemCode, ModemStatus::Success);
  EXPECT_TRUE(ended[1].linkFailed);
  EXPECT_EQ(s.m_sim.GetDialCount(), 1);
  EXPECT_EQ(s.m_sim.GetModemCommands(), std::vector<std::string>{"ATD5551234"});
  EXPECT_TRUE(s.m_link.IsModemConnected());
  EXPECT_EQ(s.m_link.GetPhoneNumber(), "5551234");
}

// Pauses of the polling nest: a busy dialog inside a port change, a link's
// opening inside a command. The flag comes back as it was before the first
// pause when the last ends, and a stop meanwhile keeps polling off.
TEST(BackgroundQueue, PollingPausesNest) {
  struct SCase {
    const char* name;
    bool pollingBefore;
    bool stopInside;
    bool expectedAfter;
  };
  const SCase cases[] = {
      {"polling on comes back", true, false, true},
      {"polling off stays off", false, false, false},
      {"a stop inside outlives the pauses", true, true, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CModBusHelper link;  // no port: requests wait
    SAppSettings settings;
    settings.polling_allowed = c.pollingBefore;
    CBackgroundQueue queue(link, settings);
    {
      const CPollingPause outer(&queue);
      EXPECT_TRUE(queue.IsPaused());
      EXPECT_FALSE(settings.polling_allowed);
      {
        const CPollingPause inner(&queue);
        EXPECT_TRUE(queue.Enqueue(Request(DeviceCommand::ReadTarvikState)));
        if (c.stopInside) queue.Stop();
      }
      // The inner pause ended: the outer one still holds the polling.
      EXPECT_TRUE(queue.IsPaused());
      EXPECT_FALSE(settings.polling_allowed);
    }
    EXPECT_FALSE(queue.IsPaused());
    EXPECT_EQ(settings.polling_allowed, c.expectedAfter);
    queue.Stop();
    queue.WaitForWorker();
  }
}

// A pause drops the waiting requests and ends the exchange in progress, as a
// stop does, without touching the flag a stop saves.
TEST(BackgroundQueue, APauseDropsWaitingRequests) {
  CModBusHelper link;
  SAppSettings settings;
  settings.polling_allowed = true;
  settings.polling_allowed_saved = false;
  CBackgroundQueue queue(link, settings);
  EXPECT_TRUE(queue.Enqueue(Request(DeviceCommand::ReadTarvikState)));
  EXPECT_TRUE(queue.Enqueue(Request(DeviceCommand::ReadTarvikState)));
  {
    const CPollingPause pause(&queue);
    EXPECT_EQ(queue.PendingCount(), 0u);
  }
  EXPECT_TRUE(settings.polling_allowed);
  EXPECT_FALSE(settings.polling_allowed_saved);
  // No queue: no pause.
  { const CPollingPause none(nullptr); }
  EXPECT_TRUE(settings.polling_allowed);
  queue.Stop();
  queue.WaitForWorker();
}
