// A line far longer than any archive line (a damaged file, a file without
// line ends) costs the archive commands neither memory nor the operator's
// Cancel: it is skipped like any invalid line, and the lines around it are
// processed as usual.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "ArchiveTestLines.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "core/archive/Calc3ExtremusOperation.h"
#include "core/archive/LineReader.h"
#include "core/archive/MergeFilesOperation.h"
#include "core/archive/RemoveSignOperation.h"
#include "core/archive/SelectByRangeOperation.h"

namespace tarvik {
namespace {

using testing::CFileList;
using testing::MakeLine;
using testing::SignatureField;

// A file of three signed lines: seconds 1 and 3 are ordinary lines with
// channel 1 at 1 and 3; the line of second 2 has channel 1 at 2 and a number
// of 100 MB in channel 2 (it would pass the grammar if it were read whole).
class LongLine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    std::ofstream out(Path(), std::ios::binary);
    out << First() << SignatureField() << "\r\n";
    out << "00:00:02;2;";
    const std::string block(1 << 20, '5');  // written a megabyte at a time
    for (int i = 0; i < 100; ++i) out << block;
    out << std::string(62, ';') << SignatureField() << "\r\n";
    out << Last() << SignatureField() << "\r\n";
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }

  static std::filesystem::path Path() { return *s_dir / "2020_01_01.csv"; }
  static std::string First() { return MakeLine("00:00:01", {"1"}); }
  static std::string Last() { return MakeLine("00:00:03", {"3"}); }
  // The two ordinary lines as merge and signature removal write them.
  static std::string Copied() { return First() + "\r\n" + Last() + "\r\n"; }

  // What reading left: one line skipped, in a buffer no larger than the
  // reader's chunk.
  static void ExpectSkippedInItsBuffer(const SLineReadStats& stats) {
    EXPECT_EQ(stats.longLines, 1u);
    EXPECT_GT(stats.largestBuffer, 0u);
    EXPECT_LE(stats.largestBuffer, CLineReader::kDefaultChunkSize);
  }

  static TempDir* s_dir;
};

TempDir* LongLine::s_dir = nullptr;

TEST_F(LongLine, MergeCopiesTheLinesAroundIt) {
  TempDir out;
  CFileList files({Path()});
  CMergeFilesOperation merge(files.list(), out / "merged.csv");
  EXPECT_EQ(merge.Run(nullptr), 1);
  EXPECT_EQ(TempDir::Read(out / "merged.csv"), Copied());
  EXPECT_EQ(merge.LinesDone(), 3u);  // read, like any line that is not copied
  EXPECT_EQ(merge.BytesRead(), std::filesystem::file_size(Path()));
  ExpectSkippedInItsBuffer(merge.ReadStats());
}

TEST_F(LongLine, SignatureRemovalCopiesTheLinesAroundIt) {
  TempDir out;
  CFileList files({Path()});
  CRemoveSignOperation removal(files.list(), out.path(), nullptr);
  EXPECT_EQ(removal.Run(nullptr), 1);
  EXPECT_EQ(TempDir::Read(out / Path().filename().string()), Copied());
  EXPECT_EQ(removal.FailedFiles(), 0u);
  EXPECT_EQ(removal.LinesDone(), 3u);
  ExpectSkippedInItsBuffer(removal.ReadStats());
}

TEST_F(LongLine, ThreeExtremesSeeOnlyTheLinesAroundIt) {
  CFileList files({Path()});
  CCalc3ExtremusOperation operation(files.list(), {0});
  ASSERT_EQ(operation.Run(nullptr), 1);
  ASSERT_TRUE(operation.GetResult());
  const auto& pairs = (*operation.GetResult())[0].pairs;
  EXPECT_EQ(pairs[0].maximum.value, 3);
  EXPECT_EQ(pairs[0].maximum.time.second, 3);
  EXPECT_EQ(pairs[0].minimum.value, 1);
  EXPECT_EQ(pairs[0].minimum.time.second, 1);
  EXPECT_EQ(pairs[1], SExtremumPair{});  // only two records: the 2 of the long line is not one
  EXPECT_EQ(operation.LinesDone(), 2u);
  EXPECT_EQ(operation.BytesRead(), std::filesystem::file_size(Path()));
  ExpectSkippedInItsBuffer(operation.ReadStats());
}

TEST_F(LongLine, SelectByRangeSeesOnlyTheLinesAroundIt) {
  SRangeBounds bounds;
  bounds.failureLower = 0;
  bounds.failureUpper = 10;
  CFileList files({Path()});
  CSelectByRangeOperation operation(files.list(), {0}, bounds);
  ASSERT_EQ(operation.Run(nullptr), 1);
  ASSERT_TRUE(operation.GetResult());
  const auto& hits = (*operation.GetResult())[0].hits;
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].time.second, 1);
  EXPECT_EQ(hits[1].time.second, 3);
  EXPECT_EQ(operation.LinesDone(), 2u);
  EXPECT_FALSE(operation.OutOfMemory());
  ExpectSkippedInItsBuffer(operation.ReadStats());
}

// Cancel pressed while a command is inside a line that does not end before
// its file does: 64 GB of NULs (a sparse file, it takes no room), which no
// command reads through in a test's time. Once the progress shows the
// command inside the line, the cancel event is set; the command ends there
// and says it was cancelled.
TEST(LongLineCancel, EndsEveryCommandInsideTheLine) {
  TempDir dir;
  const auto path = dir.Write("2020_01_02.csv", "");
  const std::uintmax_t size = std::uintmax_t{64} << 30;
  std::filesystem::resize_file(path, size);
  std::filesystem::create_directories(dir / "out");
  CFileList files({path});
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CLongRunOperation>()> make;
  } cases[] = {
      {"merge", [&] { return std::make_unique<CMergeFilesOperation>(files.list(), dir / "merged.csv"); }},
      {"signature removal",
       [&] { return std::make_unique<CRemoveSignOperation>(files.list(), dir / "out", nullptr); }},
      {"three extremes", [&] { return std::make_unique<CCalc3ExtremusOperation>(files.list(), std::vector<int>{0}); }},
      {"select by range",
       [&] {
         return std::make_unique<CSelectByRangeOperation>(files.list(), std::vector<int>{0}, SRangeBounds{});
       }},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<CLongRunOperation> operation = c.make();
    CCancelEvent cancel;
    std::atomic<int> run{-1};
    std::thread worker([&] { run = operation->Run(&cancel); });
    while (run == -1 && operation->CurrentItemDone() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cancel.Set();
    worker.join();
    EXPECT_EQ(run, 0) << c.name;
    EXPECT_GT(operation->CurrentItemDone(), 0u) << c.name;
    EXPECT_LT(operation->ProgressDone(), size) << c.name;
    if (auto* select = dynamic_cast<CSelectByRangeOperation*>(operation.get())) {
      EXPECT_FALSE(select->OutOfMemory());
    }
  }
}

}  // namespace
}  // namespace tarvik
