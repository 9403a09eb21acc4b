/*
 * Checks the reading of whole archive files: the tests write bytes into a folder of their own, run
 * ReadArchiveFile over them and compare the records that reach the sink. Contents are built with
 * MakeLine, which gives a time and 64 fields, so that a test spells out just the fields it looks
 * at. The result of a read tells whether the file could be read at all, apart from how many of its
 * lines passed. The last test feeds the generator's output through the same reader, so it depends
 * on both.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <vector>

#include "ArchiveGenerator.h"
#include "ArchiveTestLines.h"
#include "TempDir.h"
#include "core/archive/ArchiveFile.h"

namespace tarvik {
namespace {

using testing::MakeLine;
using testing::SignatureField;

// Collects the lines that pass, in file order. An empty result can mean a file without valid lines
// or one that could not be read; `opened`, when given, tells the two apart.
std::vector<TArchiveLineRecords> ReadAll(const std::filesystem::path& path, bool* opened = nullptr) {
  std::vector<TArchiveLineRecords> lines;
  const bool ok = ReadArchiveFile(path, [&](const TArchiveLineRecords& records) {
    lines.push_back(records);
    return true;
  });
  if (opened) *opened = ok;
  return lines;
}

TEST(ReadArchiveFile, KeepsValidLinesInOrderWhateverTheLineEnds) {
  TempDir dir;
  // The garbage needs its length of 22 given, since the NUL in it would otherwise end the string.
  // A lone CR does not end a line, so 00:00:04 and 00:00:05 form one line up to the LF and both
  // are lost; seconds 1, 2, 3 and 6 remain.
  const std::string content = MakeLine("00:00:01", {"1,5"}) + "\r\n" +                                    // CR LF
                              MakeLine("00:00:02", {"-0,25"}) + SignatureField() + "\r\n" +               // signed
                              "\r\n" +                                                                    // empty line
                              std::string("\x01\x02\xff garbage \0 with NUL", 22) + "\n" +                // binary
                              MakeLine("00:00:03", {"+3", "E 0x1F", std::string(2, '\0'), "2"}) + "\n" +  // LF only
                              MakeLine("00:00:04", {"7"}) + "\r" + MakeLine("00:00:05", {"8"}) +
                              "\r\n" +                      // CR inside: rejected
                              MakeLine("00:00:06", {"9"});  // no line end
  const auto lines = ReadAll(dir.Write("2012_05_17.csv", content));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0][0].value, 1.5);
  EXPECT_EQ(lines[1][0].value, -0.25);
  // A leading plus makes the value undefined, just as the error code and the NULs in the next two
  // fields do.
  EXPECT_EQ(lines[2][0].value, kUndefinedArchiveValue);
  EXPECT_EQ(lines[2][1].value, kUndefinedArchiveValue);
  EXPECT_EQ(lines[2][2].value, kUndefinedArchiveValue);
  EXPECT_EQ(lines[2][3].value, 2.0);
  EXPECT_EQ(lines[3][0].value, 9.0);
  for (const auto& line : lines) {
    for (int c = 0; c < kArchiveChannelCount; ++c) {
      EXPECT_EQ(line[static_cast<std::size_t>(c)].channel, c);
      EXPECT_EQ(line[static_cast<std::size_t>(c)].time, line[0].time);
    }
    // No line here fills its last field, so channel 63 stays undefined.
    EXPECT_EQ(line[63].value, kUndefinedArchiveValue);
  }
  // The date comes from the file name, the time of day from the line's own 00:00:02.
  const SArchiveTime t = lines[1][5].time;
  EXPECT_EQ(t, (SArchiveTime{2012, 5, 0, 17, 0, 0, 2, 0}));
}

TEST(ReadArchiveFile, ShortestLineGivesSixtyFourUndefinedRecords) {
  TempDir dir;
  const auto lines = ReadAll(dir.Write("x.csv", MakeLine("12:00:00", {}) + "\r\n"));
  ASSERT_EQ(lines.size(), 1u);
  for (const SArchiveRecord& r : lines[0]) EXPECT_EQ(r.value, kUndefinedArchiveValue);
  // "x.csv" holds no date, so the date members are 0 while the time is still taken from the line.
  EXPECT_EQ(lines[0][0].time, (SArchiveTime{0, 0, 0, 0, 12, 0, 0, 0}));
}

TEST(ReadArchiveFile, SurvivesHugeAndEndlessLines) {
  TempDir dir;
  std::string content = MakeLine("00:00:01", {"1"}) + "\r\n";
  content += std::string(10 * 1024 * 1024, '7') + "\r\n";                // a 10 MB line of digits
  content += MakeLine("00:00:02", {std::string(60000, '5')}) + "\r\n";   // valid, with a 60 KB number
  content += MakeLine("00:00:03", {"3", std::string(1 << 20, '5')}) + "\r\n";  // 1 MB: over the line bound
  content += MakeLine("00:00:04", {"4"}) + "\r\n";
  content += std::string(3 * 1024 * 1024, '\r');  // CR only, no LF
  const auto lines = ReadAll(dir.Write("big.csv", content));
  // Seconds 1, 2 and 4 remain: an overlong line is dropped whole and reading goes on after its LF,
  // and the tail of CRs yields no line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0][0].value, 1.0);
  EXPECT_EQ(lines[1][0].value, kUndefinedArchiveValue);  // overflows to +infinity: undefined
  EXPECT_EQ(lines[2][0].value, 4.0);
}

TEST(ReadArchiveFile, EmptyMissingLockedAndFolderInputs) {
  TempDir dir;
  bool opened = false;
  // An empty file counts as read and has no lines, unlike the missing file and the folder below,
  // which report failure.
  EXPECT_TRUE(ReadAll(dir.Write("empty.csv", ""), &opened).empty());
  EXPECT_TRUE(opened);
  EXPECT_TRUE(ReadAll(dir / "missing.csv", &opened).empty());
  EXPECT_FALSE(opened);
  std::filesystem::create_directory(dir / "folder.csv");
  EXPECT_TRUE(ReadAll(dir / "folder.csv", &opened).empty());
  EXPECT_FALSE(opened);

  // A file someone holds for writing is not read (other writers are denied).
  const auto locked = dir.Write("locked.csv", MakeLine("00:00:01", {"1"}) + "\r\n");
  const int fd = ::open(locked.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // flock ties the lock to this open file description, so it also stands against the reader's own
  // open of the file within the same process.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_TRUE(ReadAll(locked, &opened).empty());
  EXPECT_FALSE(opened);
  ::close(fd);
  // Closing the descriptor released the lock, so the same file now reads.
  EXPECT_EQ(ReadAll(locked, &opened).size(), 1u);
}

TEST(ReadArchiveFile, StopsWhenTheSinkSaysSo) {
  TempDir dir;
  std::string content;
  for (int i = 0; i < 10; ++i) content += MakeLine("00:00:01", {std::to_string(i)}) + "\r\n";
  const auto path = dir.Write("a.csv", content);
  int seen = 0;
  // The sink returns true for two lines and false at the third, so the other seven are not
  // delivered. Stopping early is no failure: the result is still true.
  EXPECT_TRUE(ReadArchiveFile(path, [&](const TArchiveLineRecords&) { return ++seen < 3; }));
  EXPECT_EQ(seen, 3);
}

// The generator's files are what the logger writes: every line passes, and
// every value form shows up.
TEST(ArchiveGenerator, WritesValidLinesWithEveryValueForm) {
  TempDir dir;
  testing::SArchiveGeneratorOptions options;
  options.secondsPerLine = 30;
  testing::CArchiveGenerator generator(options);
  const auto files = generator.WriteDays(dir.path(), 2);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1].filename(), "2026_03_02.csv");
  const std::string content = TempDir::Read(files[0]);
  // The forms are looked for in the raw bytes, because several of them would all come out as
  // undefined records. The NUL needs its length given, or the view would be empty.
  for (std::string_view form :
       {std::string_view("\xCD\xE5\xF2"), std::string_view("\xD2.\xE0\xF3\xF2"), std::string_view("E 0x"),
        std::string_view("\0", 1), std::string_view("nan"), std::string_view(";;"), std::string_view(";+"),
        std::string_view(","), std::string_view("."), std::string_view(";-"), std::string_view("#\r\n")})
    EXPECT_NE(content.find(form), std::string::npos) << ::testing::PrintToString(std::string(form));
  const auto lines = ReadAll(files[0]);
  // One line every 30 seconds gives 86400 / 30 = 2880 lines, the last at 23:59:30; a line that the
  // reader rejected would lower the count.
  ASSERT_EQ(lines.size(), 2880u);
  EXPECT_EQ(lines.back()[0].time, (SArchiveTime{2026, 3, 0, 1, 23, 59, 30, 0}));
}

}  // namespace
}  // namespace tarvik
