/*
 * Writes small archive files into a temporary folder, runs the three-extremes and select-by-range
 * operations over them and checks what they find. Values become fields of padded lines, the lines
 * become files, and a file list hands those files to an operation whose result is read after Run.
 * Run gives 1 even when no file holds a valid line, in which case the result pointer is null, and
 * 0 when cancelled, so the return value and the pointer tell different things. The first tests use
 * results worked out by hand; the last compares both operations with the written algorithm on
 * random files.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <random>

#include "ArchiveTestLines.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "WrittenAlgorithm.h"
#include "core/archive/Calc3ExtremusOperation.h"
#include "core/archive/SelectByRangeOperation.h"

namespace tarvik {
namespace {

using testing::CFileList;
using testing::kNo;
using testing::MakeLine;

// One file whose lines carry the given field of channel 3 (index 2), one line
// per value, seconds counting from 1.
std::filesystem::path ChannelFile(const TempDir& dir, const std::string& name, const std::vector<std::string>& values) {
  std::string content;
  for (std::size_t i = 0; i < values.size(); ++i) {
    char time[32];
    // The second identifies the record in the expectations. It wraps at 60, so it is unique only
    // for up to 59 values: the 60th would get second 0.
    std::snprintf(time, sizeof time, "00:00:%02u", static_cast<unsigned>(i + 1) % 60);
    content += MakeLine(time, {"", "", values[i]}) + "\r\n";
  }
  return dir.Write(name, content);
}

// Runs the three extremes over the files and hands the result out of the operation, which ends
// with this function. Run must give 1 here even for files without a valid line; the caller then
// gets a null pointer. The check is an EXPECT because a gtest ASSERT cannot be used in a function
// that returns a value.
std::unique_ptr<std::vector<SChannelExtremes>> Extremes(const std::vector<std::filesystem::path>& paths,
                                                        std::vector<int> channels) {
  CFileList files(paths);
  CCalc3ExtremusOperation operation(files.list(), std::move(channels));
  EXPECT_EQ(operation.Run(nullptr), 1);
  return operation.TakeResult();
}

// Value and second of a record, -1 seconds for an empty slot.
std::pair<double, int> At(const SArchiveRecord& r) { return {r.value, r.channel < 0 ? -1 : r.time.second}; }

// A pair is taken from the records that earlier pairs left over. Of 5, 3, 9, 3, 9 at seconds 1 to
// 5, the first pair takes the 9 of second 3 and the 3 of second 2, the next the 9 of second 5 and
// the 3 of second 4. Only the 5 remains, and it serves as both maximum and minimum of the third
// pair.
TEST(ThreeExtremes, TiesKeepTheEarliestRecord) {
  TempDir dir;
  const auto result = Extremes({ChannelFile(dir, "2012_05_17.csv", {"5", "3", "9", "3", "9"})}, {2});
  ASSERT_TRUE(result);
  ASSERT_EQ(result->size(), 1u);
  const auto& p = (*result)[0].pairs;
  using P = std::pair<double, int>;
  EXPECT_EQ(At(p[0].maximum), P(9, 3));
  EXPECT_EQ(At(p[0].minimum), P(3, 2));
  EXPECT_EQ(At(p[1].maximum), P(9, 5));
  EXPECT_EQ(At(p[1].minimum), P(3, 4));
  EXPECT_EQ(At(p[2].maximum), P(5, 1));
  EXPECT_EQ(At(p[2].minimum), P(5, 1));
  EXPECT_EQ(p[0].maximum.channel, 2);
  // The date comes from the file name 2012_05_17 and the second from the line.
  EXPECT_EQ(p[0].maximum.time, (SArchiveTime{2012, 5, 0, 17, 0, 0, 3, 0}));
}

TEST(ThreeExtremes, UndefinedValuesAndShortChannels) {
  TempDir dir;
  const auto inf = kUndefinedArchiveValue;
  using P = std::pair<double, int>;
  // An undefined record and an empty slot have the same value, so only the second tells them
  // apart: {inf, 1} is a real record without a number, {inf, -1} is no record.
  const P empty{inf, -1};
  // Undefined records count only when the channel has no number at all. In the first case "+3" is
  // not read as a number, which leaves 4, 2 and 3 at seconds 2, 5 and 6: the first pair takes 4
  // and 2, the second takes 3 twice, and the third stays empty although undefined records remain.
  // With two records the first pair uses up both, so the second pair is empty.
  struct Case {
    const char* name;
    std::vector<std::string> values;
    std::array<P, 6> expected;  // max1, min1, max2, min2, max3, min3
  } cases[] = {
      {"undefined among numbers",
       {"", "4", std::string(kNo), "+3", "2", "3"},
       {P(4, 2), P(2, 5), P(3, 6), P(3, 6), empty, empty}},
      {"all undefined", {"", "nan", "E 0x01", ""}, {P(inf, 1), P(inf, 1), P(inf, 2), P(inf, 2), P(inf, 3), P(inf, 3)}},
      {"single record", {"-1,5"}, {P(-1.5, 1), P(-1.5, 1), empty, empty, empty, empty}},
      {"all equal", {"7", "7", "7", "7"}, {P(7, 1), P(7, 1), P(7, 2), P(7, 2), P(7, 3), P(7, 3)}},
      {"two records", {"1", "2"}, {P(2, 2), P(1, 1), empty, empty, empty, empty}},
  };
  for (const Case& c : cases) {
    const auto result = Extremes({ChannelFile(dir, "x.csv", c.values)}, {2});
    ASSERT_TRUE(result) << c.name;
    const auto& p = (*result)[0].pairs;
    const std::array<P, 6> got = {At(p[0].maximum), At(p[0].minimum), At(p[1].maximum),
                                  At(p[1].minimum), At(p[2].maximum), At(p[2].minimum)};
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(ThreeExtremes, NoValidLineGivesNoResult) {
  TempDir dir;
  // Neither an unreadable line nor a missing file makes the run fail; together they leave nothing
  // to report, which shows as a null result.
  EXPECT_FALSE(Extremes({dir.Write("bad.csv", "garbage\r\n"), dir / "missing.csv"}, {0}));
}

// Second, value and status of every hit a channel's result holds.
struct SHitAt {
  int second;
  double value;
  int status;
  friend bool operator==(const SHitAt&, const SHitAt&) = default;
  // gtest prints a mismatch through this operator, so a failed comparison shows readable hits.
  friend std::ostream& operator<<(std::ostream& os, const SHitAt& h) {
    return os << "{" << h.second << ", " << h.value << ", " << h.status << "}";
  }
};

std::vector<SHitAt> HitsAt(const SRangeChannelResult& r) {
  std::vector<SHitAt> hits;
  for (const SRangeHit& hit : r.hits) hits.push_back({hit.time.second, hit.value, hit.status});
  return hits;
}

TEST(SelectByRange, FailureRangeIsTestedFirst) {
  // The order is warning upper, warning lower, failure upper, failure lower: warning 10 to 20,
  // failure 15 to 30. The ranges overlap from 15 to 20, where failure wins, so 16 gives 1 and 12
  // gives 0. Both ends belong to a range (10, 15 and 30 hit), and 2 means in neither.
  const SRangeBounds bounds{20, 10, 30, 15};
  const struct {
    double value;
    int status;
  } cases[] = {{16, 1}, {12, 0}, {35, 2}, {15, 1}, {10, 0}, {30, 1}, {20, 1}, {30.5, 2}, {9.99, 2}, {-16, 2}};
  for (const auto& c : cases) EXPECT_EQ(CSelectByRangeOperation::Classify(c.value, bounds), c.status) << c.value;

  // Through a file: only the lines in a range are kept, with their statuses.
  TempDir dir;
  const auto path = ChannelFile(dir, "x.csv", {"16", "12", "35", "", "15", "10", "30,5"});
  CFileList files({path});
  CSelectByRangeOperation operation(files.list(), {2}, bounds);
  ASSERT_EQ(operation.Run(nullptr), 1);
  ASSERT_TRUE(operation.GetResult());
  const SRangeChannelResult& r = (*operation.GetResult())[0];
  EXPECT_EQ(HitsAt(r), (std::vector<SHitAt>{{1, 16, 1}, {2, 12, 0}, {5, 15, 1}, {6, 10, 0}}));
  // One failure hit outweighs the warning hits: statuses 1, 0, 1, 0 give 1 overall.
  EXPECT_EQ(r.overall, 1);
  EXPECT_EQ(r.hits[0].channel, 2);
}

// Default bounds make both ranges run from 0 to 0. Failure is tested first, so a zero gets status
// 1 and not 0; "-0" and "0,0" are zeros too, while 0,001 is already outside.
TEST(SelectByRange, AllBoundsEmptyHitsOnlyZeros) {
  TempDir dir;
  const auto path = ChannelFile(dir, "x.csv", {"0", "-0", "0,0", "0,001", "", "-1"});
  CFileList files({path});
  CSelectByRangeOperation operation(files.list(), {2, 5}, SRangeBounds{});
  ASSERT_EQ(operation.Run(nullptr), 1);
  const auto& result = *operation.GetResult();
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(HitsAt(result[0]), (std::vector<SHitAt>{{1, 0, 1}, {2, 0, 1}, {3, 0, 1}}));
  EXPECT_EQ(result[0].overall, 1);
  // A channel with only empty fields shows the same lines, undefined, and is
  // in no range overall.
  const double inf = kUndefinedArchiveValue;
  EXPECT_EQ(HitsAt(result[1]), (std::vector<SHitAt>{{1, inf, 2}, {2, inf, 2}, {3, inf, 2}}));
  EXPECT_EQ(result[1].overall, 2);
}

// A kept line: its second and the statuses of channels 3 and 4.
struct SKept {
  int second;
  int status3;
  int status4;
  friend bool operator==(const SKept&, const SKept&) = default;
  friend std::ostream& operator<<(std::ostream& os, const SKept& k) {
    return os << "{" << k.second << ", " << k.status3 << ", " << k.status4 << "}";
  }
};

// Which lines the result keeps, for channels 3 and 4 (indexes 2 and 3) with
// warning 10 to 20 and failure 15 to 30.
TEST(SelectByRange, KeepsTheLinesInARangeForEveryChannel) {
  using Line = std::pair<std::string, std::string>;  // fields of channels 3 and 4
  struct Case {
    const char* name;
    std::vector<std::vector<Line>> files;  // lines of file f have seconds f * 20 + 1, 2, ...
    // Set only where no file has a valid line. Valid lines that hit nothing give a result with
    // empty hit lists instead, as in the first case.
    bool nullResult;
    std::vector<SKept> kept;
    std::array<int, 2> overall;
  } cases[] = {
      {"valid lines, none in a range", {{{"1", "35"}, {"", "9"}}}, false, {}, {2, 2}},
      {"either channel keeps the line for both",
       {{{"16", "1"}, {"1", "1"}, {"1", "12"}, {"", ""}}},
       false,
       {{1, 1, 2}, {3, 2, 0}},
       {1, 0}},
      {"both channels in a range", {{{"12", "25"}, {"0", "40"}}}, false, {{1, 0, 1}}, {0, 1}},
      {"lines of several files in file order",
       {{{"1", "1"}, {"12", "1"}}, {}, {{"1", "25"}, {"1", "1"}}},
       false,
       {{2, 0, 2}, {41, 2, 1}},
       {0, 1}},
      {"a range hit only in the last line", {{{"1", "1"}, {"1", "1"}, {"", "30"}}}, false, {{3, 2, 1}}, {2, 1}},
      {"no valid line in any file", {{}, {}}, true, {}, {2, 2}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::filesystem::path> paths;
    for (std::size_t f = 0; f < c.files.size(); ++f) {
      std::string content;
      for (std::size_t l = 0; l < c.files[f].size(); ++l) {
        char time[32];
        // Seconds step by 20 per file, so a second names both file and line: 41 is the first line
        // of the third file. This holds for up to 20 lines a file and needs totals below 60.
        std::snprintf(time, sizeof time, "00:00:%02u", static_cast<unsigned>(f * 20 + l + 1));
        content += MakeLine(time, {"", "", c.files[f][l].first, c.files[f][l].second}) + "\r\n";
      }
      char name[32];
      std::snprintf(name, sizeof name, "2020_01_%02u.csv", static_cast<unsigned>(f + 1));
      paths.push_back(dir.Write(name, content));
    }
    CFileList files(paths);
    CSelectByRangeOperation operation(files.list(), {2, 3}, SRangeBounds{20, 10, 30, 15});
    ASSERT_EQ(operation.Run(nullptr), 1) << c.name;
    if (c.nullResult) {
      EXPECT_FALSE(operation.GetResult()) << c.name;
      continue;
    }
    ASSERT_TRUE(operation.GetResult()) << c.name;
    const auto& result = *operation.GetResult();
    ASSERT_EQ(result.size(), 2u) << c.name;
    // The loop below reads both lists with one index, which needs equal lengths. Hits at the same
    // index must come from the same line, and the times are compared to prove it.
    ASSERT_EQ(result[1].hits.size(), result[0].hits.size()) << c.name;
    std::vector<SKept> kept;
    for (std::size_t i = 0; i < result[0].hits.size(); ++i) {
      const SRangeHit& h3 = result[0].hits[i];
      const SRangeHit& h4 = result[1].hits[i];
      EXPECT_EQ(h3.time, h4.time) << c.name;
      EXPECT_EQ(h3.channel, 2) << c.name;
      EXPECT_EQ(h4.channel, 3) << c.name;
      kept.push_back({h3.time.second, h3.status, h4.status});
    }
    EXPECT_EQ(kept, c.kept) << c.name;
    EXPECT_EQ((std::array<int, 2>{result[0].overall, result[1].overall}), c.overall) << c.name;
  }
}

TEST(SelectByRange, OverallStatus) {
  // An undefined value is compared like any other number and has no special status. It lies above
  // both upper bounds here, so it is in no range.
  EXPECT_EQ(CSelectByRangeOperation::Classify(kUndefinedArchiveValue, SRangeBounds{20, 10, 30, 15}), 2);
  const float inf = std::numeric_limits<float>::infinity();
  // With an infinite warning upper bound the same value falls into the warning range, while the
  // failure range still ends at 30.
  EXPECT_EQ(CSelectByRangeOperation::Classify(kUndefinedArchiveValue, SRangeBounds{inf, 10, 30, 15}), 0);
  // Bounds are floats compared in double: 0.1f is not 0.1.
  EXPECT_EQ(CSelectByRangeOperation::Classify(0.1, SRangeBounds{0.1f, 0.1f, 0, 0}), 2);
  // The failure range 0 to 0 misses this value, so the warning range, a single point, decides.
  EXPECT_EQ(CSelectByRangeOperation::Classify(static_cast<double>(0.1f), SRangeBounds{0.1f, 0.1f, 0, 0}), 0);

  TempDir dir;
  const auto path = ChannelFile(dir, "x.csv", {"12", "1"});
  CFileList files({path});
  CSelectByRangeOperation operation(files.list(), {2}, SRangeBounds{20, 10, 30, 15});
  ASSERT_EQ(operation.Run(nullptr), 1);
  // The 1 of the second line is in no range, but it does not take back the warning of the 12.
  EXPECT_EQ((*operation.GetResult())[0].overall, 0);
}

TEST(ChannelProcessing, CancelledRunsHaveNoResult) {
  TempDir dir;
  CFileList files({ChannelFile(dir, "x.csv", {"1"})});
  CCancelEvent event;
  // The event is set before either run starts, so both must end with 0 and leave no result,
  // although the file has a valid line.
  event.Set();
  CCalc3ExtremusOperation extremes(files.list(), {0});
  EXPECT_EQ(extremes.Run(&event), 0);
  EXPECT_FALSE(extremes.GetResult());
  CSelectByRangeOperation range(files.list(), {0}, {});
  EXPECT_EQ(range.Run(&event), 0);
  EXPECT_FALSE(range.GetResult());
}

// The written algorithm's select by range cut down to what the result shows:
// the lines in which some chosen channel's hit has status 0 or 1.
std::vector<SRangeChannelResult> ShownLines(const std::vector<SRangeChannelResult>& written) {
  std::vector<SRangeChannelResult> shown(written.size());
  // The overall status is taken over from the full result. Leaving lines out cannot change it,
  // since a line is left out only when no chosen channel has a warning or failure in it.
  for (std::size_t c = 0; c < written.size(); ++c) shown[c].overall = written[c].overall;
  // The written result has one hit per line in every channel, so the first channel's count serves
  // for all. Without channels there is no first one to ask.
  const std::size_t lines = written.empty() ? 0 : written.front().hits.size();
  for (std::size_t l = 0; l < lines; ++l) {
    bool inRange = false;
    for (const SRangeChannelResult& channel : written)
      inRange |= channel.hits[l].status == SRangeHit::kWarning || channel.hits[l].status == SRangeHit::kFailure;
    if (!inRange) continue;
    // The line goes to every channel, also to those not in range, so that equal indexes keep
    // meaning the same line.
    for (std::size_t c = 0; c < written.size(); ++c) shown[c].hits.push_back(written[c].hits[l]);
  }
  return shown;
}

// The streaming operations give exactly what the written algorithm gives
// (select by range: for the lines its result shows), on random files with
// many ties, undefined values and single records.
TEST(ChannelProcessing, StreamingMatchesTheWrittenAlgorithm) {
  // The fixed seed repeats the same files on every run, so a reported iteration can be reproduced.
  std::mt19937 rng(11);
  // The order matters, because fields draw from the front of this list: the first 3 entries are
  // only 1 and 2 and give many ties, the first 8 are all numbers, the ninth is the empty field,
  // and only the full span reaches the other spellings.
  const std::vector<std::string> values = {
      "1", "2", "2", "3", "-1", "0", "2,5", "-0,5", "", "+3", "nan", std::string(kNo), "100", "-100", "2.5"};
  bool linesDropped = false, linesKept = false, nothingShown = false;
  for (int iteration = 0; iteration < 300; ++iteration) {
    TempDir dir;
    std::vector<std::filesystem::path> paths;
    const int fileCount = 1 + static_cast<int>(rng() % 3);
    // Per file a mood: a narrow or a wide choice of values, or only undefined ones.
    for (int f = 0; f < fileCount; ++f) {
      // About one file in four gets no line or a single one, the others 0 to 24, so empty files
      // and single records come up often.
      const int lines = static_cast<int>(rng() % 4 == 0 ? rng() % 2 : rng() % 25);
      std::string content;
      for (int l = 0; l < lines; ++l) {
        std::vector<std::string> fields;
        for (int c = 0; c < 6; ++c) {
          // The span depends on the field: 3, 5, all, 8 and 9 entries for fields 0 to 4. Field 5
          // ignores it and is always undefined.
          const std::size_t span = c == 0 ? 3 : c == 1 ? 5 : c == 2 ? values.size() : 8 + (c % 3);
          fields.push_back(c == 5 ? (rng() % 3 ? "" : "nan") : values[rng() % span]);
        }
        char time[32];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", f, l / 60, l % 60);
        content += MakeLine(time, fields) + (rng() % 5 ? "\r\n" : "\n");
      }
      char name[32];
      std::snprintf(name, sizeof name, "2020_01_%02d.csv", f + 1);
      paths.push_back(dir.Write(name, content));
    }
    std::vector<int> channels;
    for (int c = 0; c < 8; ++c)
      if (rng() % 2) channels.push_back(c);
    // At least one channel is needed, as the first channel's hits are read below. Channel 63 is
    // the last field of a line, which stays empty here.
    if (channels.empty()) channels.push_back(63);
    CFileList files(paths);

    const auto expected = testing::WrittenThreeExtremes(files.list(), channels);
    CCalc3ExtremusOperation extremes(files.list(), channels);
    ASSERT_EQ(extremes.Run(nullptr), 1);
    ASSERT_EQ(static_cast<bool>(extremes.GetResult()), static_cast<bool>(expected));
    if (expected) {
      ASSERT_EQ(*extremes.GetResult(), *expected) << "iteration " << iteration;
    }

    // The warning range always contains 0. The failure range can come out reversed, such as upper
    // -1 with lower 1, and both algorithms must agree there too.
    const SRangeBounds bounds{static_cast<float>(rng() % 5), -static_cast<float>(rng() % 3),
                              static_cast<float>(rng() % 4) - 1, static_cast<float>(rng() % 4) - 2};
    const auto writtenRange = testing::WrittenSelectByRange(files.list(), channels, bounds);
    CSelectByRangeOperation range(files.list(), channels, bounds);
    ASSERT_EQ(range.Run(nullptr), 1);
    // Both must agree on whether there is a result before either is read.
    ASSERT_EQ(static_cast<bool>(range.GetResult()), static_cast<bool>(writtenRange));
    if (writtenRange) {
      const std::vector<SRangeChannelResult> expectedRange = ShownLines(*writtenRange);
      ASSERT_EQ(*range.GetResult(), expectedRange) << "iteration " << iteration;
      const std::size_t all = writtenRange->front().hits.size(), shown = expectedRange.front().hits.size();
      linesDropped |= shown < all;
      linesKept |= shown > 0;
      nothingShown |= shown == 0 && all > 0;
    }
  }
  // The random files cover lines shown and lines left out, and valid files
  // of which nothing is shown.
  EXPECT_TRUE(linesDropped);
  EXPECT_TRUE(linesKept);
  EXPECT_TRUE(nothingShown);
}

}  // namespace
}  // namespace tarvik
