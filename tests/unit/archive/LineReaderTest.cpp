#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/archive/LineReader.h"

namespace tarvik {
namespace {

constexpr char kLong[] = "<long>";

// Every line of the file as the reader delivers it, a line over the bound as
// "<long>"; the reader's bytes and buffer are checked on the way.
std::vector<std::string> ReadLines(const std::filesystem::path& path, std::size_t chunk, std::size_t bound) {
  const CFileHandle file = CFileHandle::OpenForReading(path);
  EXPECT_TRUE(file.IsValid());
  CLineReader reader(file, chunk, bound);
  const std::size_t capacity = reader.BufferCapacity();
  std::vector<std::string> lines;
  std::string_view line;
  std::uint64_t longLines = 0;
  while (reader.Next(line)) {
    if (reader.TooLong()) {
      EXPECT_TRUE(line.empty());
      lines.emplace_back(kLong);
      ++longLines;
    } else {
      EXPECT_LE(line.size(), bound);
      lines.emplace_back(line);
    }
    EXPECT_EQ(reader.BufferCapacity(), capacity);
  }
  EXPECT_FALSE(reader.Failed());
  EXPECT_FALSE(reader.Stopped());
  EXPECT_EQ(reader.LongLines(), longLines);
  EXPECT_EQ(reader.BytesRead(), std::filesystem::file_size(path));
  EXPECT_LE(capacity, std::max<std::size_t>(chunk, bound + 2));
  return lines;
}

// Lines up to the bound (8 bytes here) come whole, longer ones are skipped
// up to their LF, whatever the chunks the file is read in.
TEST(LineReader, SkipsLinesOverTheBoundAndKeepsTheOthers) {
  using L = std::vector<std::string>;
  const std::string x20(20, 'x');
  struct Case {
    const char* name;
    std::string content;
    L lines;
  } cases[] = {
      {"at the bound with CR LF", "12345678\r\nab\r\n", {"12345678", "ab"}},
      {"at the bound with LF", "12345678\nab", {"12345678", "ab"}},
      {"one over the bound", "123456789\r\nab\r\n", {kLong, "ab"}},
      {"one over the bound with LF", "123456789\nab\n", {kLong, "ab"}},
      {"a CR inside counts", "1234567\r\r\n", {"1234567\r"}},
      {"a CR not before LF counts", "12345678\rX\nab\n", {kLong, "ab"}},
      {"a long line between short ones", "a\r\n" + x20 + "\r\nb\r\n", {"a", kLong, "b"}},
      {"long lines one after another", x20 + "\n" + x20 + "\r\nz\n", {kLong, kLong, "z"}},
      {"a long last line without LF", "a\n" + x20, {"a", kLong}},
      {"a last line at the bound without LF", "a\n12345678", {"a", "12345678"}},
      {"a last line one over without LF", "a\n123456789", {"a", kLong}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"nothing", "", {}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const auto path = dir.Write("lines.csv", c.content);
    for (std::size_t chunk : {1, 3, 10, 11, 64})
      EXPECT_EQ(ReadLines(path, chunk, 8), c.lines) << c.name << ", chunks of " << chunk;
  }
}

// A line of 100 MB without LF between two lines, with the reader's own
// sizes: it is skipped in the buffer the reader started with, and its bytes
// count as read.
TEST(LineReader, SkipsAHundredMegabyteLineInItsBuffer) {
  TempDir dir;
  const auto path = dir / "long.csv";
  {
    std::ofstream out(path, std::ios::binary);
    out << "first\r\n";
    const std::string block(1 << 20, '7');
    for (int i = 0; i < 100; ++i) out << block;
    out << "\r\nlast";
  }
  EXPECT_EQ(ReadLines(path, CLineReader::kDefaultChunkSize, CLineReader::kMaxLineLength),
            (std::vector<std::string>{"first", kLong, "last"}));
  const CFileHandle file = CFileHandle::OpenForReading(path);
  CLineReader reader(file);
  EXPECT_LE(reader.BufferCapacity(), CLineReader::kDefaultChunkSize);
}

// While a line over the bound is skipped, the stop test is asked before each
// chunk; true ends the reading inside the line. Lines within the bound never
// ask it.
TEST(LineReader, StopTestEndsTheReadingInsideALongLine) {
  TempDir dir;
  const auto path = dir.Write("long.csv", "a\r\n" + std::string(100, 'x') + "\r\nb\r\n");
  for (int stopAt : {1, 3}) {
    const CFileHandle file = CFileHandle::OpenForReading(path);
    CLineReader reader(file, 10, 8);
    int asked = 0;
    reader.SetStop([&] { return ++asked == stopAt; });
    std::string_view line;
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line, "a");
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(reader.Next(line));
    EXPECT_TRUE(reader.Stopped());
    EXPECT_EQ(asked, stopAt);
    EXPECT_FALSE(reader.Next(line));
    EXPECT_EQ(asked, stopAt);
    // What was skipped of the line is counted as it went.
    EXPECT_GT(reader.BytesRead(), 3u);
    EXPECT_LT(reader.BytesRead(), 3u + 102u);
  }
  const CFileHandle file = CFileHandle::OpenForReading(path);
  CLineReader reader(file, 10, 8);
  int asked = 0;
  reader.SetStop([&] { return ++asked < 0; });
  std::string_view line;
  int lines = 0;
  while (reader.Next(line)) ++lines;
  EXPECT_EQ(lines, 3);
  EXPECT_GT(asked, 5);  // about once per chunk of the long line
}

}  // namespace
}  // namespace tarvik
