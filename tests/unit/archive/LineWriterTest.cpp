#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "TempDir.h"
#include "core/archive/LineWriter.h"

namespace tarvik {
namespace {

// A write that fails (the device is full) is told with its reason, whether
// it came from the buffer or from a line larger than the buffer; nothing is
// written after it.
TEST(LineWriter, TellsAFailedWriteAndItsReason) {
  for (std::size_t lineSize : {10u, 100u}) {
    const CFileHandle full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.IsValid());
    CLineWriter writer(full, 64);
    writer.WriteLine(std::string(lineSize, 'a'));
    EXPECT_EQ(writer.Error(), lineSize > 64 ? ENOSPC : 0) << lineSize;
    EXPECT_FALSE(writer.Flush()) << lineSize;
    EXPECT_TRUE(writer.Failed());
    EXPECT_EQ(writer.Error(), ENOSPC) << lineSize;
    writer.WriteLine("b");
    EXPECT_FALSE(writer.Flush());
    EXPECT_EQ(writer.Error(), ENOSPC);
  }
  TempDir dir;
  const CFileHandle file = CFileHandle::CreateForWriting(dir / "out.csv");
  {
    CLineWriter writer(file, 64);
    writer.WriteLine("a");
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(writer.Error(), 0);
  }
  EXPECT_EQ(TempDir::Read(dir / "out.csv"), "a\r\n");
}

}  // namespace
}  // namespace tarvik
