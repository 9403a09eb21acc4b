// The contract every operation gets from its base: Run takes the cancel event
// before the work starts and keeps the completed flag; the progress that any
// thread can read, and what each operation of the system counts in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "../archive/ArchiveTestLines.h"
#include "../archive/TestFiles.h"
#include "ArchiveGenerator.h"
#include "SimLink.h"
#include "TempDir.h"
#include "core/archive/Calc3ExtremusOperation.h"
#include "core/archive/CheckDigitalSignOperation.h"
#include "core/archive/MergeFilesOperation.h"
#include "core/archive/RemoveSignOperation.h"
#include "core/archive/SelectByRangeOperation.h"
#include "core/devicelink/DeviceOperation.h"
#include "core/devicelink/ProcessArciveChannelsOperation.h"
#include "core/devicelink/ScanForDeviceOperation.h"
#include "core/base/CancelEvent.h"
#include "core/operations/CopyFilesFoldersOperation.h"
#include "core/base/LongRunOperation.h"

namespace tarvik {

void PrintTo(const SProgressSnapshot& s, std::ostream* out) {
  *out << "{unit " << static_cast<int>(s.unit) << ", " << s.done << " of " << s.total << ", item \"" << s.itemName
       << "\" " << s.itemDone << " of " << s.itemSize << "}";
}

}  // namespace tarvik

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;

SProgressSnapshot Snapshot(EProgressUnit unit, std::uint64_t done, std::uint64_t total, std::string itemName = {},
                           std::uint64_t itemDone = 0, std::uint64_t itemSize = 0) {
  return {unit, done, total, std::move(itemName), itemDone, itemSize};
}

// Work that is a function of the test's, with what it saw of its operation.
class CProbeOperation : public CLongRunOperation {
 public:
  std::function<int(CProbeOperation&)> work = [](CProbeOperation&) { return 1; };

  // Seen in the last Work.
  CCancelEvent* eventInWork = nullptr;
  bool cancelledInWork = false;
  bool completedInWork = true;

  // The work's side of the progress, for the test's work functions.
  CProgressReport& Reporter() { return Report(); }

 protected:
  int Work() override {
    eventInWork = GetCancelEvent();
    cancelledInWork = IsCancelled();
    completedInWork = Completed();
    return work(*this);
  }
};

TEST(LongRunOperation, RunTakesTheCancelEventBeforeTheWork) {
  CProbeOperation op;
  EXPECT_EQ(op.GetCancelEvent(), nullptr);

  // Without an event the operation makes its own, and keeps it for later runs.
  ASSERT_EQ(op.Run(nullptr), 1);
  CCancelEvent* own = op.eventInWork;
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(op.GetCancelEvent(), own);
  EXPECT_FALSE(op.cancelledInWork);

  // A given event is the one the work sees, and the one Cancel sets.
  CCancelEvent given;
  ASSERT_EQ(op.Run(&given), 1);
  EXPECT_EQ(op.eventInWork, &given);
  op.Cancel();
  EXPECT_TRUE(given.IsSet());
  EXPECT_FALSE(own->IsSet());

  // An event set before the run: the work sees the cancellation at once.
  CCancelEvent set;
  set.Set();
  op.work = [](CProbeOperation& self) { return self.IsCancelled() ? 0 : 1; };
  EXPECT_EQ(op.Run(&set), 0);
  EXPECT_EQ(op.eventInWork, &set);
  EXPECT_TRUE(op.cancelledInWork);

  // Back to the own event, which the earlier cancel did not touch.
  EXPECT_EQ(op.Run(nullptr), 1);
  EXPECT_EQ(op.eventInWork, own);
}

// Completed: false before any run and during every run; after a run, whether
// that run (not an earlier one) returned 1.
TEST(LongRunOperation, CompletedOnlyAfterARunThatReturnedOne) {
  CProbeOperation op;
  EXPECT_FALSE(op.Completed());
  const struct {
    int result;
    bool completed;
  } runs[] = {{1, true}, {1, true}, {0, false}, {1, true}, {0, false}, {0, false}, {2, false}, {1, true}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.result);
    op.work = [&](CProbeOperation&) { return run.result; };
    EXPECT_EQ(op.Run(nullptr), run.result);
    EXPECT_FALSE(op.completedInWork);
    EXPECT_EQ(op.Completed(), run.completed);
  }
}

// Another thread sees the flag clear while the work runs after a completed run.
TEST(LongRunOperation, CompletedIsClearWhileARunGoesOn) {
  CProbeOperation op;
  ASSERT_EQ(op.Run(nullptr), 1);
  ASSERT_TRUE(op.Completed());

  std::promise<void> working;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  op.work = [&](CProbeOperation&) {
    working.set_value();
    released.wait();
    return 1;
  };
  std::thread worker([&] { op.Run(nullptr); });
  working.get_future().wait();
  EXPECT_FALSE(op.Completed());
  release.set_value();
  worker.join();
  EXPECT_TRUE(op.Completed());
}

// A window's refresh on another thread sees how far the work is while it
// waits, and the counts it ended with afterwards.
TEST(LongRunOperation, AnotherThreadReadsTheProgressWhileTheWorkRuns) {
  CProbeOperation op;
  std::promise<void> reached;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  op.work = [&](CProbeOperation& self) {
    CProgressReport& report = self.Reporter();
    report.Start(EProgressUnit::kBytes, 300);
    report.BeginItem("a.csv", 100);
    report.AdvanceItem(40);
    reached.set_value();
    released.wait();
    report.EndItem();
    report.BeginItem("b.csv", 200);
    report.AdvanceItem(200);
    report.EndItem();
    return 1;
  };
  EXPECT_EQ(op.ProgressSnapshot(), SProgressSnapshot{});

  std::thread worker([&] { op.Run(nullptr); });
  reached.get_future().wait();
  std::thread window([&] {
    EXPECT_EQ(op.ProgressSnapshot(), Snapshot(EProgressUnit::kBytes, 40, 300, "a.csv", 40, 100));
    EXPECT_EQ(op.ProgressUnit(), EProgressUnit::kBytes);
    EXPECT_EQ(op.ProgressDone(), 40u);
    EXPECT_EQ(op.ProgressTotal(), 300u);
    EXPECT_EQ(op.CurrentItemName(), "a.csv");
    EXPECT_EQ(op.CurrentItemDone(), 40u);
    EXPECT_EQ(op.CurrentItemSize(), 100u);
    EXPECT_FALSE(op.Completed());
  });
  window.join();
  release.set_value();
  worker.join();
  EXPECT_TRUE(op.Completed());
  EXPECT_EQ(op.ProgressSnapshot(), Snapshot(EProgressUnit::kBytes, 300, 300, "b.csv", 200, 200));
}

// The last run's counts stay readable after it, until the next run starts:
// its work begins with nothing counted.
TEST(LongRunOperation, ARunStartsWithNothingCounted) {
  CProbeOperation op;
  op.work = [](CProbeOperation& self) {
    self.Reporter().Start(EProgressUnit::kChannels, 4);
    self.Reporter().BeginItem("3");
    self.Reporter().AddDone(2);
    return 0;
  };
  ASSERT_EQ(op.Run(nullptr), 0);
  EXPECT_EQ(op.ProgressSnapshot(), Snapshot(EProgressUnit::kChannels, 2, 4, "3"));

  SProgressSnapshot atStart = Snapshot(EProgressUnit::kBytes, 1, 1);
  op.work = [&](CProbeOperation& self) {
    atStart = self.ProgressSnapshot();
    return 1;
  };
  ASSERT_EQ(op.Run(nullptr), 1);
  EXPECT_EQ(atStart, SProgressSnapshot{});
  EXPECT_EQ(op.ProgressSnapshot(), SProgressSnapshot{});
}

// An item counts toward the run as far as it goes, never past its size (a
// file that grew after it was measured), and once it is over as its size,
// however little of it was told (a file skipped or cut short).
TEST(LongRunOperation, AnItemCountsUpToItsSizeAndAsItsSizeWhenOver) {
  const struct {
    std::uint64_t size;
    std::uint64_t told;
  } items[] = {{100, 0}, {100, 100}, {100, 130}, {0, 0}, {0, 25}, {7, 3}};
  CProbeOperation op;
  op.work = [&](CProbeOperation& self) {
    CProgressReport& report = self.Reporter();
    report.Start(EProgressUnit::kBytes, 307);
    std::uint64_t done = 0;
    for (const auto& item : items) {
      SCOPED_TRACE(::testing::Message() << item.size << " told " << item.told);
      report.BeginItem("f", item.size);
      EXPECT_EQ(report.ItemDone(), 0u);
      report.AdvanceItem(item.told / 2);
      report.AdvanceItem(item.told - item.told / 2);
      const std::uint64_t counted = std::min(item.told, item.size);
      EXPECT_EQ(report.Done(), done + counted);
      EXPECT_EQ(report.ItemDone(), counted);
      report.EndItem();
      done += item.size;
      EXPECT_EQ(report.Done(), done);
      EXPECT_EQ(report.ItemDone(), item.size);
    }
    return 1;
  };
  ASSERT_EQ(op.Run(nullptr), 1);
  EXPECT_EQ(op.ProgressSnapshot(), Snapshot(EProgressUnit::kBytes, 307, 307, "f", 7, 7));
}

// A window that refreshes all the time while the worker names item after
// item: every name it reads is whole, and the count never goes back.
TEST(LongRunOperation, ReadsDuringManyItemsSeeWholeNamesAndGrowingCounts) {
  constexpr int kItems = 2000;
  CProbeOperation op;
  std::atomic<bool> over{false};
  op.work = [&](CProbeOperation& self) {
    CProgressReport& report = self.Reporter();
    report.Start(EProgressUnit::kBytes, 10 * kItems);
    for (int i = 0; i < kItems; ++i) {
      report.BeginItem("item number " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 40), '.'), 10);
      report.AdvanceItem(4);
      report.EndItem();
    }
    return 1;
  };
  std::thread worker([&] {
    op.Run(nullptr);
    over = true;
  });
  // "item number N" and N % 40 dots, or nothing before the first item.
  auto whole = [](const std::string& name) {
    if (name.empty()) return true;
    const std::string prefix = "item number ";
    if (!name.starts_with(prefix)) return false;
    const std::size_t end = name.find_first_not_of("0123456789", prefix.size());
    if (end == prefix.size()) return false;
    const std::string rest = end == std::string::npos ? std::string() : name.substr(end);
    const int number = std::stoi(name.substr(prefix.size(), end - prefix.size()));
    return rest == std::string(static_cast<std::size_t>(number % 40), '.');
  };
  std::uint64_t lastDone = 0;
  bool wellFormed = true;
  bool growing = true;
  while (!over) {
    const SProgressSnapshot s = op.ProgressSnapshot();
    growing = growing && s.done >= lastDone && s.done <= 10 * kItems;
    lastDone = s.done;
    wellFormed = wellFormed && whole(s.itemName);
  }
  worker.join();
  EXPECT_TRUE(wellFormed);
  EXPECT_TRUE(growing);
  EXPECT_EQ(op.ProgressDone(), 10u * kItems);
}

// --- What the operations of the system count ---

// The card copy: bytes of the whole run, the item the file being copied with
// its own bytes; the copy's own progress getters read the same counts.
TEST(OperationProgress, CardCopyCountsTheBytesOfTheWholeRun) {
  TempDir dir;
  const fs::path card = dir / "card";
  fs::create_directories(card);
  SSimSettings settings = CSimLink::Settings(115200);
  settings.card = card;
  CSimLink s(settings);
  ASSERT_TRUE(s.Open());
  const struct {
    std::string name;
    std::size_t size;
  } files[] = {{"A.CSV", 1000}, {"EMPTY.CSV", 0}, {"C.CSV", 3000}};
  auto request = std::make_unique<SCopyRequest>();
  for (const auto& file : files) {
    dir.Write("card/" + file.name, std::string(file.size, 'x'));
    CFileFolderInfo item;
    item.findData.name = file.name;
    item.size = file.size;
    request->selection.push_back(item);
  }
  request->destination = (dir / "local").string();
  request->source = "\\";
  fs::create_directories(request->destination);
  CCopyFilesFoldersOperation op(s.m_link, CSimLink::kAddress, std::move(request));

  // When the total is announced, the progress already counts it in bytes.
  std::vector<SProgressSnapshot> seenAtTotal;
  const CSubscription atTotal =
      op.TotalKnown().Subscribe([&](std::uint64_t) { seenAtTotal.push_back(op.ProgressSnapshot()); });

  CCancelEvent event;
  ASSERT_EQ(op.Run(&event), 1);
  EXPECT_TRUE(op.Completed());
  ASSERT_EQ(seenAtTotal.size(), 1u);
  EXPECT_EQ(seenAtTotal[0], Snapshot(EProgressUnit::kBytes, 0, 4000));
  EXPECT_EQ(op.ProgressSnapshot(), Snapshot(EProgressUnit::kBytes, 4000, 4000, "C.CSV", 3000, 3000));
  EXPECT_EQ(op.TotalBytes(), op.ProgressTotal());
  EXPECT_EQ(op.OverallDone(), op.ProgressDone());
  EXPECT_EQ(op.FileDone(), 3000u);
  EXPECT_EQ(op.FileSize(), 3000u);
  EXPECT_EQ(op.CurrentFileName(), "C.CSV");
  EXPECT_EQ(TempDir::Read(dir / "local" / "C.CSV"), std::string(3000, 'x'));

  // Cancelled before it started: nothing counted, not completed.
  event.Set();
  EXPECT_EQ(op.Run(&event), 0);
  EXPECT_FALSE(op.Completed());
  EXPECT_EQ(op.ProgressUnit(), EProgressUnit::kNone);
  EXPECT_EQ(op.ProgressDone(), 0u);
}

SDeviceRequest Request(DeviceCommand command, DeviceInput input = {}) {
  return CSimLink::Request(command, std::move(input));
}

std::vector<SIndividualArchiveParameters> Records(const std::vector<int>& channels) {
  std::vector<SIndividualArchiveParameters> records(channels.size());
  for (std::size_t i = 0; i < channels.size(); ++i) records[i].channel = static_cast<std::int16_t>(channels[i]);
  return records;
}

// Channel lists count channels, the item being the channel as the operator
// numbers it; a channel whose transfer failed is done with all the same.
TEST(OperationProgress, ChannelListsCountTheirChannels) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  using Numbers = std::vector<int>;
  const struct {
    const char* what;
    DeviceCommand command;
    DeviceInput input;
    SProgressSnapshot expected;
  } cases[] = {
      {"read", DeviceCommand::ReadChannelList, Numbers{2, 70, 9}, Snapshot(EProgressUnit::kChannels, 3, 3, "10")},
      {"write", DeviceCommand::WriteChannelList, Records({4, 17, 63, 0}),
       Snapshot(EProgressUnit::kChannels, 4, 4, "1")},
      {"read one", DeviceCommand::ReadChannelList, Numbers{0}, Snapshot(EProgressUnit::kChannels, 1, 1, "1")},
      {"empty list", DeviceCommand::ReadChannelList, Numbers{}, Snapshot(EProgressUnit::kChannels, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CProcessArciveChannelsOperation op(s.m_link, Request(c.command, c.input));
    ASSERT_EQ(op.Run(nullptr), 1);
    EXPECT_TRUE(op.Completed());
    EXPECT_EQ(op.ProgressSnapshot(), c.expected);
  }
}

// The speed search counts the speeds tried of the ten, the item being the
// speed in baud: all ten when the logger answers only at the last one, one
// when it answers at the first.
TEST(OperationProgress, SpeedSearchCountsTheSpeedsTried) {
  const struct {
    std::uint32_t loggerBaud;
    SProgressSnapshot expected;
  } cases[] = {
      {2400, Snapshot(EProgressUnit::kSpeeds, 10, 10, "2400")},
      {9600, Snapshot(EProgressUnit::kSpeeds, 1, 10, "9600")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loggerBaud);
    CSimLink s(c.loggerBaud);
    ASSERT_TRUE(s.Open(9600));
    s.m_link.GetMaster()->SetRetryCount(0);
    CScanForDeviceOperation op(s.m_link, CSimLink::kAddress, 0);
    ASSERT_EQ(op.Run(nullptr), 1);
    ASSERT_TRUE(op.IsFound());
    EXPECT_EQ(op.ProgressSnapshot(), c.expected);
  }
}

// A single device command has nothing to count.
TEST(OperationProgress, DeviceCommandCountsNothing) {
  CSimLink s;
  ASSERT_TRUE(s.Open());
  CDeviceOperation op(s.m_link, Request(DeviceCommand::GetSlaveId));
  ASSERT_EQ(op.Run(nullptr), 1);
  EXPECT_TRUE(op.Completed());
  ASSERT_NE(op.Request().ResultAs<std::string>(), nullptr);
  EXPECT_EQ(op.ProgressSnapshot(), SProgressSnapshot{});
}

// Every archive operation counts the bytes of its files, a file that cannot
// be read included (as nothing), the item being the file at hand.
TEST(OperationProgress, ArchiveOperationsCountTheBytesOfTheirFiles) {
  TempDir dir;
  testing::SArchiveGeneratorOptions options;
  options.key = *KeyBytesFromText("0F1E2D3C4B5A69788796A5B4C3D2E1F0");
  options.linesPerFile = 1300;  // several stop tests and reads per file
  testing::CArchiveGenerator generator(options);
  fs::create_directories(dir / "in");
  const std::vector<fs::path> days = generator.WriteDays(dir / "in", 2);
  ASSERT_EQ(days.size(), 2u);
  const fs::path small = dir.Write("in/small.csv", testing::MakeLine("00:00:01", {"1,5"}) + "\r\n");
  testing::CFileList files({days[0], dir / "in" / "missing.csv", small, days[1]});
  const std::uint64_t total = fs::file_size(days[0]) + fs::file_size(small) + fs::file_size(days[1]);
  const std::uint64_t last = fs::file_size(days[1]);
  const std::string lastName = days[1].filename().string();
  fs::create_directories(dir / "out");

  const struct {
    const char* what;
    std::function<std::unique_ptr<CLongRunOperation>()> make;
  } cases[] = {
      {"three extremes",
       [&] {
         return std::make_unique<CCalc3ExtremusOperation>(files.list(), std::vector<int>{0, 5});
       }},
      {"select by range",
       [&] {
         return std::make_unique<CSelectByRangeOperation>(files.list(), std::vector<int>{1},
                                                          SRangeBounds{0, 100, 200, 300});
       }},
      {"merge", [&] { return std::make_unique<CMergeFilesOperation>(files.list(), dir / "merged.csv"); }},
      {"check signatures", [&] { return std::make_unique<CCheckDigitalSignOperation>(files.list(), options.key); }},
      {"remove signatures", [&] { return std::make_unique<CRemoveSignOperation>(files.list(), dir / "out", nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<CLongRunOperation> op = c.make();
    ASSERT_EQ(op->Run(nullptr), 1);
    EXPECT_TRUE(op->Completed());
    EXPECT_EQ(op->ProgressSnapshot(), Snapshot(EProgressUnit::kBytes, total, total, lastName, last, last));
  }
}

// A cancelled archive run stops part way: not completed, and its count short
// of the total, where the cancel found it.
TEST(OperationProgress, CancelledMergeStopsItsCountPartWay) {
  TempDir dir;
  std::string lines;
  std::size_t firstThousand = 0;  // bytes of the lines read when the cancel comes
  for (int i = 0; i < 2000; ++i) {
    lines += testing::MakeLine("00:00:00", {std::to_string(i)}) + "\r\n";
    if (i == 999) firstThousand = lines.size();
  }
  const fs::path big = dir.Write("big.csv", lines);
  testing::CFileList files({big});
  CMergeFilesOperation merge(files.list(), dir / "merged.csv");
  CCancelEvent event;
  SProgressSnapshot atCancel;
  const CSubscription linesRead = merge.LinesRead().Subscribe([&](std::uint64_t count) {
    if (count == 1000) {
      atCancel = merge.ProgressSnapshot();
      event.Set();
    }
  });
  EXPECT_EQ(merge.Run(&event), 0);
  EXPECT_FALSE(merge.Completed());
  EXPECT_EQ(atCancel,
            Snapshot(EProgressUnit::kBytes, firstThousand, lines.size(), "big.csv", firstThousand, lines.size()));
  EXPECT_EQ(merge.ProgressSnapshot(), atCancel);
}

}  // namespace
}  // namespace tarvik::test
