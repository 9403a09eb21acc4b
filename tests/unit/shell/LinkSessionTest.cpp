// The link's session against the simulated logger on a pseudo-terminal. The
// test thread plays the window's thread: it ticks the session and runs the
// calls posted to it, also while a link action runs on its worker (as a busy
// dialog's loop does), and it can step in at that moment.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "RandomBytes.h"
#include "SimulatedLogger.h"
#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/base/SpeedTable.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/operations/BackgroundQueue.h"
#include "core/shell/LinkSession.h"
#include "core/shell/PostedCallQueue.h"
#include "core/shell/SynchronizationController.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint8_t kAddress = 16;
constexpr int kSpeed115200 = 9;

std::int32_t SpeedCodeOf(std::uint32_t baud) {
  for (std::int32_t code = 0; code < 32; ++code)
    if (BaudFromSpeedIndex(code) == baud) return code;
  return -1;
}

struct SLoggerFolder {
  SLoggerFolder() { fs::create_directories(dir / "card"); }
  TempDir dir;
};

class LinkSessionTest : public ::testing::Test, public SLoggerFolder {
 protected:
  explicit LinkSessionTest(bool modem = false) : sim(LoggerSettings(dir, modem)) {}

  static SSimSettings LoggerSettings(const TempDir& dir, bool modem) {
    SSimSettings s;
    s.link = dir / "port";  // the same path when the line comes back
    s.address = kAddress;
    s.baud = 115200;
    s.onlyOwnSpeed = true;
    s.card = dir / "card";
    s.modem = modem;
    return s;
  }

  void SetUp() override {
    ASSERT_TRUE(sim.Start());
    settings.com_port = sim.PortPath();
    settings.connection_type = 1;
    settings.port_speed = kSpeed115200;
    settings.device_address = kAddress;
    settings.call_delay = 1;
    settings.link_started = false;
    settings.polling_allowed = false;
    settings.application_mode = 0;
    settings.folder = (dir / "local").string();
    MakeSession();
  }

  void TearDown() override {
    follower.reset();
    subscriptions.clear();
    session.reset();
    queue.Stop();
    queue.WaitForWorker();
  }

  void MakeSession() {
    SLinkSessionServices services;
    services.runLinkAction = [this](ELinkAction action, bool withSpeed) { return RunAction(action, withSpeed); };
    services.postToSessionThread = [this](std::function<void()> call) { posted.Post(std::move(call)); };
    session = std::make_unique<CLinkSession>(link, queue, settings, std::move(services));
    subscriptions.push_back(session->StateChanged().Subscribe(
        [this](ELinkState before, ELinkState now) { states.emplace_back(before, now); }));
    subscriptions.push_back(
        session->IndicatorChanged().Subscribe([this](const SLinkIndicatorView& view) { indicators.push_back(view); }));
    subscriptions.push_back(session->ReadAllDue().Subscribe([this] { ++readAlls; }));
    subscriptions.push_back(session->LinkLost().Subscribe(
        [this](ModbusError code, ModemStatus) { lostWithoutExchange.push_back(code); }));
    subscriptions.push_back(session->StateToShow().Subscribe([this](const STarvikState&) { ++statesShown; }));
  }

  // What a busy dialog does: the action runs on a worker while this thread
  // goes on running its posted calls (and whatever the test does then).
  SLinkActionOutcome RunAction(ELinkAction action, bool withSpeed) {
    actions.push_back(action);
    pollingDuringAction.push_back(settings.polling_allowed);
    auto operation = std::make_unique<CLinkControlOperation>(link, action, settings, withSpeed);
    const CLinkControlOperation* raw = operation.get();
    COperationRunner runner(std::move(operation));
    runner.Start();
    // The test steps in once the worker runs (it may have ended already).
    if (duringAction) duringAction(action);
    while (!runner.IsFinished()) {
      posted.Wait(10);
      posted.RunPending();
    }
    runner.Wait();
    return {raw->Completed(), raw->PortOpen(), raw->LinkToBeStopped()};
  }

  // Runs the posted calls until `done` holds (false after `ms`).
  bool RunUntil(const std::function<bool()>& done, int ms = 15000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      posted.Wait(20);
      posted.RunPending();
    }
    return true;
  }

  // Polls once a tick until the indicator shows `connected`.
  bool PollUntilConnected(bool connected, int ticks = 40) {
    for (int i = 0; i < ticks; ++i) {
      session->OnPollTick();
      if (RunUntil([this, connected] { return session->Indicator().connected == connected; }, 250)) return true;
    }
    return false;
  }

  // The worker has served everything and its calls are posted (not run).
  void LetQueueSettle() { queue.WaitForWorker(); }

  SLinkIndicatorView Shown() const { return indicators.empty() ? SLinkIndicatorView{} : indicators.back(); }

  CSimulatedLogger sim;
  CModBusHelper link;
  SAppSettings settings;
  CBackgroundQueue queue{link, settings};
  CPostedCallQueue posted;
  std::unique_ptr<CLinkSession> session;
  std::unique_ptr<CSynchronizationController> follower;
  std::vector<CSubscription> subscriptions;

  std::function<void(ELinkAction)> duringAction;
  std::vector<ELinkAction> actions;
  std::vector<bool> pollingDuringAction;
  std::vector<std::pair<ELinkState, ELinkState>> states;
  std::vector<SLinkIndicatorView> indicators;
  std::vector<ModbusError> lostWithoutExchange;
  int readAlls = 0;
  int statesShown = 0;
};

using State = ELinkState;
using Transitions = std::vector<std::pair<State, State>>;

TEST_F(LinkSessionTest, StartPollsReadsAllOnceAndStopEndsEverything) {
  ASSERT_TRUE(session->Toggle());
  EXPECT_EQ(states, (Transitions{{State::kStopped, State::kOpening}, {State::kOpening, State::kStarted}}));
  EXPECT_EQ(actions, std::vector<ELinkAction>{ELinkAction::kOpen});
  EXPECT_EQ(pollingDuringAction, std::vector<bool>{false});
  EXPECT_TRUE(settings.link_started);
  EXPECT_TRUE(settings.polling_allowed);
  EXPECT_TRUE(link.IsPortOpenNow());
  EXPECT_EQ(Shown(), (SLinkIndicatorView{true, false, false}));

  // The first good answer turns the indicator on and asks for everything.
  ASSERT_TRUE(PollUntilConnected(true));
  EXPECT_EQ(readAlls, 1);
  // The state answer is handed over after the result that lit the indicator.
  EXPECT_TRUE(RunUntil([this] { return statesShown > 0; }));
  // Later answers ask for nothing more.
  for (int i = 0; i < 3; ++i) session->OnPollTick();
  LetQueueSettle();
  posted.RunPending();
  EXPECT_EQ(readAlls, 1);

  ASSERT_TRUE(session->Toggle());
  EXPECT_EQ(states.back(), (std::pair{State::kClosing, State::kStopped}));
  EXPECT_EQ(actions.back(), ELinkAction::kClose);
  EXPECT_FALSE(settings.link_started);
  EXPECT_FALSE(settings.polling_allowed);
  EXPECT_FALSE(link.IsPortOpenNow());
  EXPECT_EQ(Shown(), (SLinkIndicatorView{false, false, false}));
  // Ticks while stopped send nothing.
  const int requests = sim.GetRequestCount();
  for (int i = 0; i < 3; ++i) session->OnPollTick();
  EXPECT_EQ(queue.PendingCount(), 0u);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(sim.GetRequestCount(), requests);
}

TEST_F(LinkSessionTest, StartDuringAnOpenIsIgnoredAndNothingIsPolled) {
  std::vector<bool> toggled;
  duringAction = [&](ELinkAction) {
    toggled.push_back(session->Toggle());
    EXPECT_EQ(session->State(), State::kOpening);
    EXPECT_TRUE(session->Busy());
    EXPECT_FALSE(session->Reconfigure(ELinkAction::kConfigure, true));
    session->OnPollTick();
    EXPECT_EQ(queue.PendingCount(), 0u);
  };
  ASSERT_TRUE(session->Toggle());
  EXPECT_EQ(toggled, std::vector<bool>{false});
  EXPECT_EQ(actions, std::vector<ELinkAction>{ELinkAction::kOpen});
  EXPECT_EQ(session->State(), State::kStarted);
  EXPECT_TRUE(PollUntilConnected(true));
}

TEST_F(LinkSessionTest, PortChangeWhilePollingPausesAndShowsAPortThatCannotOpen) {
  ASSERT_TRUE(session->Toggle());
  ASSERT_TRUE(PollUntilConnected(true));
  const std::string good = settings.com_port;

  // A port that does not exist: a lost link at once, counted in seconds.
  settings.com_port = (dir / "no-such-port").string();
  duringAction = [&](ELinkAction) {
    session->OnPollTick();
    EXPECT_EQ(queue.PendingCount(), 0u);
  };
  EXPECT_FALSE(session->PortChanged());
  EXPECT_EQ(actions.back(), ELinkAction::kOpen);
  EXPECT_EQ(pollingDuringAction.back(), false);
  EXPECT_EQ(lostWithoutExchange, std::vector<ModbusError>{ModbusError::PortNotOpened});
  EXPECT_EQ(Shown(), (SLinkIndicatorView{true, false, true}));
  EXPECT_EQ(session->State(), State::kStarted);
  EXPECT_TRUE(settings.polling_allowed);
  EXPECT_TRUE(std::find(states.begin(), states.end(), std::pair{State::kStarted, State::kReconfiguring}) !=
              states.end());
  session->OnSecondTick();
  session->OnSecondTick();
  EXPECT_EQ(session->IndicatorRules().LostSeconds(), 2);

  // Back to the logger's port: connected again, the count ends, and a loss
  // this short reads nothing again.
  duringAction = nullptr;
  settings.com_port = good;
  EXPECT_FALSE(session->PortChanged());
  ASSERT_TRUE(PollUntilConnected(true));
  EXPECT_FALSE(Shown().countingLostSeconds);
  EXPECT_EQ(readAlls, 1);
}

TEST_F(LinkSessionTest, ReconfigurationAfterASpeedChangeFollowsTheSettings) {
  ASSERT_TRUE(session->Toggle());
  ASSERT_TRUE(PollUntilConnected(true));
  const std::int32_t slow = SpeedCodeOf(9600);
  ASSERT_GE(slow, 0);

  // The logger keeps its speed: at 9600 baud nothing is understood.
  settings.port_speed = slow;
  EXPECT_FALSE(session->Reconfigure(ELinkAction::kConfigure, true));
  EXPECT_EQ(actions.back(), ELinkAction::kConfigure);
  EXPECT_EQ(pollingDuringAction.back(), false);
  ASSERT_TRUE(PollUntilConnected(false));

  settings.port_speed = kSpeed115200;
  EXPECT_FALSE(session->Reconfigure(ELinkAction::kConfigure, true));
  ASSERT_TRUE(PollUntilConnected(true));

  // Stopped, there is nothing to set up.
  ASSERT_TRUE(session->Toggle());
  const std::size_t count = actions.size();
  EXPECT_FALSE(session->Reconfigure(ELinkAction::kConfigure, true));
  EXPECT_FALSE(session->PortChanged());
  EXPECT_EQ(actions.size(), count);
}

TEST_F(LinkSessionTest, ASerialPortThatWentAwayIsOpenedAgainWhenItIsBack) {
  ASSERT_TRUE(session->Toggle());
  ASSERT_TRUE(PollUntilConnected(true));

  sim.DropLine();
  ASSERT_TRUE(PollUntilConnected(false));
  ASSERT_TRUE(sim.RestoreLine());
  // The re-open runs in the background from the poll ticks, without a
  // link action of its own.
  const std::size_t count = actions.size();
  ASSERT_TRUE(PollUntilConnected(true, 80));
  EXPECT_EQ(actions.size(), count);
  EXPECT_TRUE(link.IsPortOpenNow());
}

TEST_F(LinkSessionTest, PausesNestAndAStopInsideThemKeepsPollingOff) {
  ASSERT_TRUE(session->Toggle());
  {
    const CPollingPause command(&queue);  // a command's busy dialog
    EXPECT_FALSE(settings.polling_allowed);
    EXPECT_FALSE(session->Reconfigure(ELinkAction::kConfigure, true));
    // The session's own pause ended inside the command's: still paused.
    EXPECT_FALSE(settings.polling_allowed);
    session->OnPollTick();
    EXPECT_EQ(queue.PendingCount(), 0u);
  }
  EXPECT_TRUE(settings.polling_allowed);

  {
    const CPollingPause command(&queue);
    ASSERT_TRUE(session->Toggle());  // stopped while a command pauses
  }
  EXPECT_FALSE(settings.polling_allowed);
  EXPECT_EQ(session->State(), State::kStopped);
}

// A state answer that was on its way when Stop began never fills the
// cleared state pane again.
TEST_F(LinkSessionTest, AStateAnswerArrivingDuringACloseIsNotShown) {
  ASSERT_TRUE(session->Toggle());
  ASSERT_TRUE(PollUntilConnected(true));
  session->OnPollTick();
  LetQueueSettle();
  ASSERT_FALSE(posted.Empty());  // the answer waits for this thread
  const int shownBefore = statesShown;
  int ranDuringClose = 0;
  duringAction = [&](ELinkAction action) {
    if (action == ELinkAction::kClose) ranDuringClose = static_cast<int>(posted.RunPending());
  };
  ASSERT_TRUE(session->Toggle());
  EXPECT_GT(ranDuringClose, 0);
  posted.RunPending();
  EXPECT_EQ(statesShown, shownBefore);
}

// A synchronization follows the session: it does not start while the link
// opens, it is interrupted before the port closes, and it goes on after
// the next start.
TEST_F(LinkSessionTest, ASynchronizationFollowsStartAndStop) {
  dir.Write("card/a.csv", RandomBytes(40000, 3));
  CLocalization localization;
  SSynchronizationServices services;
  services.postToMainThread = [this](std::function<void()> call) { posted.Post(std::move(call)); };
  follower = std::make_unique<CSynchronizationController>(link, settings, localization, std::move(services));
  follower->FollowLink(session.get());

  std::vector<bool> startedDuringOpen;
  duringAction = [&](ELinkAction action) {
    if (action == ELinkAction::kOpen)
      startedDuringOpen.push_back(follower->StartSynchronization(EFileFilter::kAllFiles, true, false, settings.folder));
  };
  ASSERT_TRUE(session->Toggle());
  EXPECT_EQ(startedDuringOpen, std::vector<bool>{false});
  ASSERT_TRUE(follower->StartSynchronization(EFileFilter::kAllFiles, true, false, settings.folder));

  std::vector<bool> interruptedAtClose;
  duringAction = [&](ELinkAction action) {
    if (action == ELinkAction::kClose) interruptedAtClose.push_back(follower->IsInterrupted());
  };
  ASSERT_TRUE(session->Toggle());
  EXPECT_EQ(interruptedAtClose, std::vector<bool>{true});
  ASSERT_TRUE(RunUntil([this] { return !follower->HasRun(); }));
  EXPECT_TRUE(follower->IsInterrupted());

  duringAction = nullptr;
  ASSERT_TRUE(session->Toggle());
  EXPECT_FALSE(follower->IsInterrupted());
  EXPECT_TRUE(follower->HasRun());
  ASSERT_TRUE(RunUntil([this] { return !follower->HasRun(); }, 60000));
  EXPECT_TRUE(fs::exists(dir / "local" / "a.csv"));
}

// Over a modem the open dials; nothing is polled while it does, and the
// read-all that the dial's answers make due waits for the first answer of
// the logger once the call is up.
class LinkSessionModemTest : public LinkSessionTest {
 protected:
  LinkSessionModemTest() : LinkSessionTest(true) {}
};

// Both ways the link opens: a start, and the window's start with the link
// started in the settings (polling allowed there from the last run).
class LinkSessionDialTest : public LinkSessionModemTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LinkSessionDialTest, NothingIsPolledWhileTheOpenDials) {
  const bool atStartup = GetParam();
  settings.connection_type = 0;
  settings.phone_number = "5551234";
  settings.modem_baud_rate = kSpeed115200;
  sim.SetDialDelay(800ms);
  std::vector<int> requestsDuringDial;
  int readAllsDuringDial = -1;
  duringAction = [&](ELinkAction action) {
    if (action != ELinkAction::kOpen) return;
    const auto until = std::chrono::steady_clock::now() + 600ms;
    while (std::chrono::steady_clock::now() < until) {
      session->OnPollTick();
      posted.Wait(50);
      posted.RunPending();
    }
    requestsDuringDial.push_back(sim.GetRequestCount());
    // Nothing waits to go out after the dial either.
    EXPECT_FALSE(settings.polling_allowed);
    EXPECT_FALSE(queue.Holds(DeviceCommand::ReadTarvikState));
    readAllsDuringDial = readAlls;
  };
  if (atStartup) {
    settings.link_started = true;
    settings.polling_allowed = true;
    session->OpenAtStartup();
  } else {
    ASSERT_TRUE(session->Toggle());
  }
  EXPECT_EQ(requestsDuringDial, std::vector<int>{0});
  EXPECT_EQ(readAllsDuringDial, 0);
  ASSERT_TRUE(sim.IsCallUp());
  EXPECT_EQ(session->State(), State::kStarted);
  ASSERT_TRUE(PollUntilConnected(true));
  ASSERT_TRUE(RunUntil([this] { return readAlls > 0; }, 2000));
  EXPECT_EQ(readAlls, 1);
}

INSTANTIATE_TEST_SUITE_P(StartAndStartup, LinkSessionDialTest, ::testing::Bool());

TEST_F(LinkSessionModemTest, ADialThatDoesNotConnectStopsTheLink) {
  settings.connection_type = 0;
  settings.phone_number = "5551234";
  settings.modem_baud_rate = kSpeed115200;
  settings.modem_repeat_count = 1;
  sim.FailDials(100);
  ASSERT_TRUE(session->Toggle());
  EXPECT_EQ(actions, (std::vector<ELinkAction>{ELinkAction::kOpen, ELinkAction::kClose}));
  EXPECT_EQ(session->State(), State::kStopped);
  EXPECT_EQ(states, (Transitions{{State::kStopped, State::kOpening},
                                 {State::kOpening, State::kClosing},
                                 {State::kClosing, State::kStopped}}));
  EXPECT_FALSE(settings.link_started);
  EXPECT_FALSE(settings.polling_allowed);
}

}  // namespace
}  // namespace tarvik::test
