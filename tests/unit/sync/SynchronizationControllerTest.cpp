// The synchronization controller against the simulated logger: the
// scheduler's decisions tick by tick, the progress it shows, interruptions
// and resumes, and tearing a run down at any moment. The test thread plays
// the main thread: it ticks the clocks itself and runs the posted calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "RandomBytes.h"
#include "SimLink.h"
#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/shell/ConsoleOutput.h"
#include "core/base/Localization.h"
#include "core/shell/PostedCallQueue.h"
#include "core/shell/SynchronizationController.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;
using Controller = CSynchronizationController;
using Op = CCopyFilesFoldersOperation;

constexpr std::size_t kChunk = 246;  // bytes of one file-read answer

// The temporary folder with the card, made before the logger starts.
struct SSyncFolder {
  SSyncFolder() { fs::create_directories(m_dir / "card"); }
  TempDir m_dir;
};

// A controller on the simulated logger with subscribers that record what the
// window would be told to do.
class SyncFixture : public SSyncFolder, public CSimLink {
 public:
  explicit SyncFixture(bool consoleMode = false) : CSimLink(CardSettings(m_dir / "card")) {
    m_dir.Write("card/a.csv", RandomBytes(500, 1));
    m_dir.Write("card/sub/b.csv", RandomBytes(300, 2));
    EXPECT_TRUE(Open());

    settings.device_address = kAddress;
    settings.folder = (m_dir / "dest").string();
    settings.application_mode = consoleMode ? 1 : 0;

    SSynchronizationServices services;
    services.postToMainThread = [this](std::function<void()> call) {
      posted.Post(std::move(call));
      if (++postCount == signalAtPost) postReached.Set();
    };
    services.isLinkStarted = [this] { return linkStarted; };
    services.runInForeground = [this](Op& op, CCancelEvent& cancel) {
      ++foregroundRuns;
      return op.Run(&cancel);
    };
    services.console = &consoleSink;
    controller = std::make_unique<Controller>(m_link, settings, m_loc, std::move(services));
    Controller& c = *controller;
    subscriptions.push_back(c.StartFailed().Subscribe(
        [this](const std::string& text, const std::string& caption) { failures.push_back(text + " | " + caption); }));
    subscriptions.push_back(
        c.BackgroundRunStarted().Subscribe([this](const std::string& status) { areas.push_back(status); }));
    subscriptions.push_back(
        c.TotalKnown().Subscribe([this](std::uint64_t total, unsigned shift) { totals.emplace_back(total, shift); }));
    subscriptions.push_back(c.ProgressChanged().Subscribe(
        [this](const std::string& status, std::uint32_t position) { progress.emplace_back(status, position); }));
    subscriptions.push_back(c.RunEnded().Subscribe([this](int result) { results.push_back(result); }));
    subscriptions.push_back(c.ConsoleRunSucceeded().Subscribe([this] { ++consoleSuccesses; }));
  }

  // The console: what is printed, and in console mode a pause at the start
  // of big.csv's transfer when asked for.
  class CConsoleSink : public IConsoleOutput {
   public:
    explicit CConsoleSink(SyncFixture& fixture) : m_fixture(fixture) {}
    void Write(std::string_view text) override {
      m_fixture.console.Write(text);
      // The first percentage of big.csv comes right before its transfer.
      if (text.starts_with("big.csv ") && text.ends_with('\b') && m_fixture.pauseAtTransfer.exchange(false)) {
        m_fixture.atTransfer.Set();
        m_fixture.goOn.Wait(-1);
      }
    }

   private:
    SyncFixture& m_fixture;
  };

  ~SyncFixture() {
    goOn.Set();  // a copy held at a transfer goes on, and is cancelled
    subscriptions.clear();
    controller.reset();
  }

  // Runs the posted calls until the run's end has been handled, with a
  // progress tick after each call when `tick` is set.
  void FinishRun(bool tick = false) {
    while (controller->HasRun()) {
      ASSERT_TRUE(posted.Wait(60000)) << "the run never reported its end";
      while (posted.RunOne()) {
        if (tick) controller->OnProgressTick();
      }
    }
  }

  // Scheduler ticks; counts the runs they start.
  void Tick(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      const bool had = controller->HasRun();
      controller->OnSchedulerTick();
      if (!had && controller->HasRun()) ++starts;
    }
  }

  int FileReads() const { return m_sim.GetFileRequestCount(3) + m_sim.GetFileRequestCount(4); }

  CLocalization m_loc{m_dir / "no-languages"};
  SAppSettings settings;
  CPostedCallQueue posted;
  bool linkStarted = true;

  std::vector<std::string> failures;
  std::vector<std::string> areas;
  std::vector<std::pair<std::uint64_t, unsigned>> totals;
  std::vector<std::pair<std::string, std::uint32_t>> progress;
  std::vector<int> results;
  int consoleSuccesses = 0;
  std::atomic<int> foregroundRuns{0};
  CStringConsoleOutput console;
  // Calls posted so far; postReached is set at the signalAtPost-th.
  std::atomic<int> postCount{0};
  std::atomic<int> signalAtPost{0};
  CCancelEvent postReached;
  // Console mode: the copy stops at the start of big.csv's transfer until goOn.
  std::atomic<bool> pauseAtTransfer{false};
  CCancelEvent atTransfer;
  CCancelEvent goOn;
  int starts = 0;
  CConsoleSink consoleSink{*this};
  std::unique_ptr<Controller> controller;
  std::vector<CSubscription> subscriptions;
};

TEST(SynchronizationShift, FitsTheProgressBarsRange) {
  constexpr std::uint64_t kGB = std::uint64_t{1} << 30;
  const struct {
    std::uint64_t total;
    unsigned shift;
  } cases[] = {
      {0, 0},       {(std::uint64_t{1} << 31) - 1, 0}, {std::uint64_t{1} << 31, 1},
      {3 * kGB, 1}, {(std::uint64_t{1} << 32) - 1, 1}, {std::uint64_t{1} << 32, 2},
      {5 * kGB, 2}, {std::uint64_t{3} << 32, 3},       {~std::uint64_t{0}, 33},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Controller::ProgressShift(c.total), c.shift) << c.total;
    EXPECT_LT(c.total >> c.shift, std::uint64_t{1} << 31) << c.total;
  }
}

TEST(SynchronizationConsolePercent, OverwritesItselfWithBackspaces) {
  const struct {
    std::uint64_t done;
    std::uint64_t size;
    std::string text;
  } cases[] = {
      {0, 738, " 0%\b\b\b"},
      {25, 100, " 25%\b\b\b\b"},
      {738, 738, " 100%\b\b\b\b\b"},
      {1, 3, " 33%\b\b\b\b"},
      {5, 0, ""},
      {0, 0, ""},
      {0xFFFFFFFFu, 0xFFFFFFFFu, " 100%\b\b\b\b\b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Controller::ConsolePercentText(c.done, c.size), c.text) << c.done << "/" << c.size;
}

TEST(SynchronizationInterrupt, LevelsAgainstPhases) {
  // Rows: levels -1 to 5; columns: phases not started, preparing, gathering,
  // copying, finished.
  const bool table[7][5] = {
      {false, false, false, false, false},  // -1
      {true, true, true, true, false},      // 0 deleting
      {true, true, true, false, false},     // 1 listing a folder
      {true, true, true, true, false},      // 2 copying
      {true, true, true, true, false},      // 3
      {false, false, false, false, false},  // 4
      {false, false, false, false, false},  // 5
  };
  for (int level = -1; level <= 5; ++level) {
    for (int phase = static_cast<int>(Op::EPhase::kNotStarted); phase <= static_cast<int>(Op::EPhase::kFinished);
         ++phase) {
      EXPECT_EQ(Controller::InterruptCancels(static_cast<EInterruptLevel>(level), static_cast<Op::EPhase>(phase)),
                table[level + 1][phase])
          << level << " " << phase;
    }
  }
}

// The scheduler, step by step: each step is done `count` times, then the
// state is compared.
enum class EStep { kTick, kStopLink, kStartLink, kFinishRun, kCancel, kResume };
struct SStep {
  EStep what;
  unsigned count;
  int starts;  // runs started so far
  bool hasRun;
  bool startupDone;
  std::size_t failures;
};

struct SSchedule {
  const char* name;
  bool onStart;
  bool background;
  bool periodical;
  std::uint8_t period;
  const char* folder;  // null: the fixture's; relative: under the test's folder
  std::vector<SStep> steps;
  int foregroundRuns;
  std::size_t areas;
};

TEST(SynchronizationScheduler, Decisions) {
  using enum EStep;
  const SSchedule schedules[] = {
      {"run at start waits for the link",
       true,
       true,
       false,
       1,
       nullptr,
       {{kStopLink, 1, 0, false, false, 0},
        {kTick, 3, 0, false, false, 0},
        {kStartLink, 1, 0, false, false, 0},
        {kTick, 1, 1, true, false, 0},
        {kTick, 2, 1, true, false, 0},
        {kFinishRun, 1, 1, false, true, 0},
        {kTick, 5, 1, false, true, 0}},
       0,
       1},
      {"run at start in the foreground",
       true,
       false,
       false,
       1,
       nullptr,
       {{kTick, 1, 1, true, false, 0}, {kFinishRun, 1, 1, false, true, 0}, {kTick, 3, 1, false, true, 0}},
       1,
       0},
      {"every hour; a run still going delays the next to the tick after its end",
       false,
       false,
       true,
       1,
       nullptr,
       {{kTick, 3599, 0, false, true, 0},
        {kTick, 1, 1, true, true, 0},
        {kTick, 3600, 1, true, true, 0},
        {kFinishRun, 1, 1, false, true, 0},
        {kTick, 1, 2, true, true, 0},
        {kFinishRun, 1, 2, false, true, 0},
        {kTick, 3599, 2, false, true, 0},
        {kTick, 1, 3, true, true, 0},
        {kFinishRun, 1, 3, false, true, 0}},
       0,
       3},
      {"stopped link holds the periodic run back",
       false,
       true,
       true,
       2,
       nullptr,
       {{kStopLink, 1, 0, false, false, 0},
        {kTick, 7200, 0, false, true, 0},
        {kTick, 5, 0, false, true, 0},
        {kStartLink, 1, 0, false, true, 0},
        {kTick, 1, 1, true, true, 0},
        {kFinishRun, 1, 1, false, true, 0}},
       0,
       1},
      {"empty folder with run at start: one failure box, start-up done",
       true,
       true,
       false,
       1,
       "",
       {{kTick, 1, 0, false, true, 1}, {kTick, 5, 0, false, true, 1}},
       0,
       0},
      {"folder that cannot be made: one failure box a period",
       false,
       true,
       true,
       1,
       "file/sub",
       {{kTick, 3600, 0, false, true, 1}, {kTick, 3599, 0, false, true, 1}, {kTick, 1, 0, false, true, 2}},
       0,
       0},
      {"cancel: not resumed, the next periodic run as scheduled",
       true,
       true,
       true,
       1,
       nullptr,
       {{kTick, 1, 1, true, false, 0},
        {kCancel, 1, 1, true, false, 0},
        {kFinishRun, 1, 1, false, true, 0},
        {kResume, 1, 1, false, true, 0},
        {kTick, 3599, 1, false, true, 0},
        {kTick, 1, 2, true, true, 0},
        {kFinishRun, 1, 2, false, true, 0}},
       0,
       2},
  };
  for (const SSchedule& s : schedules) {
    SCOPED_TRACE(s.name);
    SyncFixture f;
    f.m_dir.Write("file", "not a folder");
    f.settings.on_start = s.onStart;
    f.settings.background = s.background;
    f.settings.periodical = s.periodical;
    f.settings.period = s.period;
    if (s.folder) f.settings.folder = *s.folder ? (f.m_dir / s.folder).string() : std::string(s.folder);
    int index = 0;
    for (const SStep& step : s.steps) {
      SCOPED_TRACE("step " + std::to_string(index++));
      for (unsigned i = 0; i < step.count; ++i) {
        switch (step.what) {
          case kTick:
            f.Tick(1);
            break;
          case kStopLink:
            f.linkStarted = false;
            break;
          case kStartLink:
            f.linkStarted = true;
            break;
          case kFinishRun:
            f.FinishRun();
            break;
          case kCancel:
            f.controller->CancelRun();
            break;
          case kResume:
            f.controller->Resume();
            if (f.controller->HasRun()) ++f.starts;
            break;
        }
      }
      EXPECT_EQ(f.starts, step.starts);
      EXPECT_EQ(f.controller->HasRun(), step.hasRun);
      EXPECT_EQ(f.controller->IsRunning(), step.hasRun);
      EXPECT_EQ(f.controller->IsStartupRunDone(), step.startupDone);
      EXPECT_EQ(f.failures.size(), step.failures);
    }
    EXPECT_EQ(f.foregroundRuns.load(), s.foregroundRuns);
    EXPECT_EQ(f.areas.size(), s.areas);
    EXPECT_FALSE(f.controller->IsInterrupted());
    for (const auto& text : f.failures) {
      EXPECT_EQ(text, "Ошибка создания директории. Синхронизация не выполнена | Конфигуратор Tarvik");
    }
  }
}

TEST(SynchronizationRun, CopiesTheCardAndShowsItsProgress) {
  SyncFixture f;
  ASSERT_TRUE(f.controller->StartSynchronization(EFileFilter::kAllFiles, true, false, "  " + f.settings.folder + " "));
  EXPECT_TRUE(f.controller->IsBackground());
  EXPECT_EQ(f.areas, std::vector<std::string>{"Подождите, собирается информация о файлах..."});
  // A second start while the run exists does nothing.
  EXPECT_FALSE(f.controller->StartSynchronization(EFileFilter::kAllFiles, true, false, f.settings.folder));
  f.FinishRun(true);

  EXPECT_EQ(f.results, std::vector<int>{1});
  EXPECT_EQ(f.totals, (std::vector<std::pair<std::uint64_t, unsigned>>{{800, 0}}));
  EXPECT_FALSE(f.controller->IsProgressTickActive());
  EXPECT_TRUE(f.controller->IsStartupRunDone());
  EXPECT_EQ(f.consoleSuccesses, 0);  // window mode
  ASSERT_FALSE(f.progress.empty());
  for (const auto& [status, position] : f.progress) {
    EXPECT_TRUE(status.starts_with("Синхронизация: ")) << status;
    EXPECT_LE(position, 800u);
  }
  EXPECT_EQ(f.console.Text(), "");
  EXPECT_EQ(TempDir::Read(f.m_dir / "dest/a.csv"), TempDir::Read(f.m_dir / "card/a.csv"));
  EXPECT_EQ(TempDir::Read(f.m_dir / "dest/sub/b.csv"), TempDir::Read(f.m_dir / "card/sub/b.csv"));
}

TEST(SynchronizationRun, ConsolePrintsTheLivePercentageWhileAFileTransfers) {
  SyncFixture f(true);
  const std::string big = RandomBytes(20 * kChunk, 3);
  f.m_dir.Write("card/big.csv", big);
  fs::remove(f.m_dir / "card/a.csv");
  fs::remove_all(f.m_dir / "card/sub");
  ASSERT_TRUE(f.controller->StartSynchronization(EFileFilter::kAllFiles, true, false, f.settings.folder));
  // A tick after every posted call: the first one after the transfer started
  // prints, none after it ended.
  f.FinishRun(true);

  EXPECT_EQ(f.results, std::vector<int>{1});
  EXPECT_EQ(f.consoleSuccesses, 1);
  EXPECT_FALSE(f.controller->IsConsolePercentageOn());
  EXPECT_TRUE(f.progress.empty());
  const std::string text = f.console.Text();
  EXPECT_TRUE(std::regex_match(text, std::regex("big\\.csv 0%\b{3}( [0-9]{1,3}%\b{3,5})+ 100%\n"))) << text;
  EXPECT_EQ(TempDir::Read(f.m_dir / "dest/big.csv"), big);
}

TEST(SynchronizationRun, WhatARunCouldNotCopyIsKeptUntilTheNextRunEnds) {
  SyncFixture f(true);
  EXPECT_FALSE(f.controller->LastRunFailures().Any());
  // A file where the card has a folder: the folder's file cannot be written.
  f.m_dir.Write("dest/sub", "");
  ASSERT_TRUE(f.controller->StartSynchronization(EFileFilter::kAllFiles, true, false, f.settings.folder));
  f.FinishRun();
  // The run itself ended as a completed one.
  EXPECT_EQ(f.results, std::vector<int>{1});
  EXPECT_EQ(f.consoleSuccesses, 1);
  const SCopyFailures failures = f.controller->LastRunFailures();
  EXPECT_EQ(failures.filesNotCopied, 1u);
  EXPECT_FALSE(failures.listingIncomplete);
  EXPECT_EQ(failures.firstErrno, ENOTDIR);
  EXPECT_EQ(TempDir::Read(f.m_dir / "dest/a.csv"), TempDir::Read(f.m_dir / "card/a.csv"));

  fs::remove(f.m_dir / "dest/sub");
  ASSERT_TRUE(f.controller->StartSynchronization(EFileFilter::kAllFiles, true, false, f.settings.folder));
  EXPECT_EQ(f.controller->LastRunFailures().filesNotCopied, 1u);  // until this run ends
  f.FinishRun();
  EXPECT_FALSE(f.controller->LastRunFailures().Any());
  EXPECT_EQ(TempDir::Read(f.m_dir / "dest/sub/b.csv"), TempDir::Read(f.m_dir / "card/sub/b.csv"));
}

// Waits until the copy stands at the start of big.csv's transfer, holds the
// device and lets the copy go on: it then waits for the device inside its
// copying phase.
void HoldDeviceWhileCopying(SyncFixture& f) {
  // Meanwhile the main thread answers the copy's calls (files before it).
  while (!f.atTransfer.IsSet()) {
    f.posted.Wait(60000, &f.atTransfer);
    ASSERT_TRUE(f.posted.RunPending() > 0 || f.atTransfer.IsSet()) << "the copy never reached big.csv";
  }
  ASSERT_TRUE(f.m_link.LockDevice());
  f.goOn.Set();
}

TEST(SynchronizationRun, InterruptCancelsByLevelAndPhase) {
  using L = EInterruptLevel;
  using P = Op::EPhase;
  const struct {
    P phase;
    L level;
    bool cancels;
  } cases[] = {
      {P::kPreparing, L::kCardListing, true},
      {P::kPreparing, L::kDelete, true},
      {P::kPreparing, static_cast<L>(7), false},
      {P::kCopying, L::kCardListing, false},
      {P::kCopying, L::kCopy, true},
      {P::kCopying, L::kExclusive, true},
      {P::kCopying, static_cast<L>(-1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.phase)) + " level " + std::to_string(static_cast<int>(c.level)));
    SyncFixture f(true);
    const std::string big = RandomBytes(60 * kChunk, 4);
    f.m_dir.Write("card/big.csv", big);
    if (c.phase == P::kPreparing) {
      // The root listing waits for the device.
      ASSERT_TRUE(f.m_link.LockDevice());
      ASSERT_TRUE(f.controller->StartSynchronization(EFileFilter::kAllFiles, true, false, f.settings.folder));
      while (f.controller->RunPhase() == Op::EPhase::kNotStarted) std::this_thread::yield();
    } else {
      f.pauseAtTransfer = true;
      ASSERT_TRUE(f.controller->StartSynchronization(EFileFilter::kAllFiles, true, false, f.settings.folder));
      HoldDeviceWhileCopying(f);
    }
    ASSERT_EQ(f.controller->RunPhase(), c.phase);
    f.controller->Interrupt(c.level);
    EXPECT_EQ(f.controller->IsInterrupted(), c.cancels);
    f.m_link.UnlockDevice();
    f.FinishRun();
    EXPECT_EQ(f.results, std::vector<int>{c.cancels ? 0 : 1});
    EXPECT_EQ(TempDir::Read(f.m_dir / "dest/big.csv") == big, !c.cancels);
    EXPECT_EQ(f.controller->IsInterrupted(), c.cancels);
  }
}

TEST(SynchronizationRun, InterruptedRunResumesThePartialFile) {
  // The resume comes after the cancelled run has ended, or while it still
  // winds down (then the new run starts once it has ended).
  for (const bool resumeAtOnce : {false, true}) {
    SCOPED_TRACE(resumeAtOnce ? "resume at once" : "resume after the end");
    SyncFixture f(true);
    const std::string big = RandomBytes(400 * kChunk, 5);
    fs::remove_all(f.m_dir / "card");
    f.m_dir.Write("card/big.csv", big);
    // An earlier run left the first 100 chunks.
    const std::string partial = big.substr(0, 100 * kChunk);
    f.m_dir.Write("dest/big.csv", partial);
    // A foreground run: the resumed one is in the foreground too.
    f.pauseAtTransfer = true;
    ASSERT_TRUE(f.controller->StartSynchronization(EFileFilter::kAllFiles, false, false, f.settings.folder));
    HoldDeviceWhileCopying(f);
    EXPECT_EQ(f.controller->RunPhase(), Op::EPhase::kCopying);
    f.controller->Interrupt(EInterruptLevel::kCopy);
    ASSERT_TRUE(f.controller->IsInterrupted());
    // A second request while the run winds down changes nothing.
    f.controller->Interrupt(EInterruptLevel::kCardListing);
    EXPECT_TRUE(f.controller->IsInterrupted());
    f.m_link.UnlockDevice();

    if (resumeAtOnce) {
      f.controller->Resume();
      EXPECT_EQ(f.foregroundRuns.load(), 1);
      f.FinishRun();  // the cancelled run, then the resumed one
    } else {
      f.FinishRun();
      EXPECT_EQ(f.results, std::vector<int>{0});
      EXPECT_EQ(TempDir::Read(f.m_dir / "dest/big.csv"), partial);
      f.controller->Resume();
      EXPECT_TRUE(f.controller->HasRun());
      f.FinishRun();
    }
    EXPECT_EQ(f.results, (std::vector<int>{0, 1}));
    EXPECT_FALSE(f.controller->IsInterrupted());
    EXPECT_EQ(f.foregroundRuns.load(), 2);
    EXPECT_TRUE(f.areas.empty());
    EXPECT_EQ(TempDir::Read(f.m_dir / "dest/big.csv"), big);
    // Only the missing tail was read.
    EXPECT_EQ(f.FileReads(), 300);
    // Resuming again does nothing.
    f.controller->Resume();
    EXPECT_FALSE(f.controller->HasRun());
  }
}

TEST(SynchronizationRun, TearingARunDownAtAnyMomentLeavesNothingRunning) {
  // The controller goes while its run is at various points, with the run's
  // calls waiting unrun; the calls left behind do nothing once it has gone.
  const struct {
    int requests;  // heard by the logger before the controller goes
    int posts;     // or calls posted: the third is the end of the transfer,
                   // for which the thread waits
  } cases[] = {{0, 0}, {2, 0}, {8, 0}, {20, 0}, {0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.requests) + " requests, " + std::to_string(c.posts) + " posts");
    SyncFixture f(true);
    fs::remove_all(f.m_dir / "card");
    f.m_dir.Write("card/big.csv", RandomBytes(60 * kChunk, 6));
    f.signalAtPost = c.posts;
    const int before = f.m_sim.GetRequestCount();
    ASSERT_TRUE(f.controller->StartSynchronization(EFileFilter::kAllFiles, true, false, f.settings.folder));
    if (c.requests > 0) {
      ASSERT_TRUE(f.m_sim.WaitForRequestCount(before + c.requests, std::chrono::seconds(30)));
    }
    if (c.posts > 0) {
      ASSERT_TRUE(f.postReached.Wait(60000));
    }
    f.controller.reset();
    f.posted.RunPending();
    EXPECT_TRUE(f.results.empty());
    EXPECT_EQ(f.consoleSuccesses, 0);
    // The device is free again.
    ASSERT_TRUE(f.m_link.LockDevice());
    f.m_link.UnlockDevice();
  }
}

}  // namespace
}  // namespace tarvik::test
