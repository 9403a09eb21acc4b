// Every device call is judged by its own exchanges. Other threads run their
// exchanges between the calls of a card read (which lets go of the device
// lock between its chunks), of device operations and of the background
// queue; what they do must never decide whether a call of this thread
// succeeded or failed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "DescriptorSink.h"
#include "RandomBytes.h"
#include "SimLink.h"
#include "SimLinkTest.h"
#include "TempDir.h"
#include "core/devicelink/DeviceOperation.h"
#include "core/operations/BackgroundQueue.h"
#include "core/base/AppSettings.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;

// A card folder made before the logger starts.
struct SCard {
  TempDir dir;
  fs::path card = dir / "card";
  SCard() { fs::create_directories(card); }
};

class OutcomeRace : public SCard, public SimLinkTest {
 public:
  OutcomeRace() : SimLinkTest(CSimLink::CardSettings(card)) {}

 protected:
  // Another thread keeps the link busy until the test's own work is done:
  // exchanges that the logger refuses at once (a read of more registers than
  // it allows) or that succeed.
  class COtherThread {
   public:
    COtherThread(CModBusHelper& link, bool failing) {
      m_thread = std::thread([this, &link, failing] {
        while (!m_done) {
          const auto answer = link.ReadRegisters(kAddress, 0, failing ? 200 : 3);
          EXPECT_EQ(answer == nullptr, failing);
          ++m_exchanges;
        }
      });
    }
    ~COtherThread() {
      m_done = true;
      m_thread.join();
    }
    int Exchanges() const { return m_exchanges.load(); }

   private:
    std::atomic<bool> m_done{false};
    std::atomic<int> m_exchanges{0};
    std::thread m_thread;
  };
};

// 200 chunks with the lock let go between them, while another thread's
// exchanges fail at once between every two chunks: the file is whole.
TEST_F(OutcomeRace, ACardReadIsJudgedByItsOwnChunks) {
  const auto data = RandomBytes<std::string>(246 * 200, 7);
  dir.Write("card/big.bin", data);
  SFileInfo info;
  ASSERT_TRUE(m_link.GetDirectoryInfo(kAddress, "\\*.*", info, false));
  ASSERT_EQ(info.size, data.size());
  for (const bool failing : {true, false}) {
    for (int round = 0; round < 3; ++round) {
      const fs::path target = dir / "local.bin";
      const int fd = ::open(target.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0);
      SFileReadOutcome outcome;
      {
        COtherThread other(m_link, failing);
        SCardFileRead read{"\\big.bin", info};
        read.holdLock = false;
        outcome = m_link.ReadFile(kAddress, read, DescriptorSink(fd));
      }
      ::close(fd);
      EXPECT_TRUE(outcome.Complete()) << "failing=" << failing << " code " << ToInt(outcome.error);
      EXPECT_EQ(TempDir::Read(target), data);
    }
  }
}

// With the lock held for the whole file, no exchange of another thread ends
// between its first chunk and its last.
TEST_F(OutcomeRace, AReadHoldingTheLockKeepsOtherThreadsOut) {
  const auto data = RandomBytes<std::string>(246 * 100, 9);
  dir.Write("card/held.bin", data);
  SFileInfo info;
  ASSERT_TRUE(m_link.GetDirectoryInfo(kAddress, "\\*.*", info, false));
  const fs::path target = dir / "held.bin";
  const int fd = ::open(target.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  std::atomic<std::uint64_t> done{0};
  std::atomic<bool> finished{false};
  std::atomic<int> inside{0};
  std::thread other([&] {
    while (!finished) {
      if (m_link.ReadRegisters(kAddress, 0, 3) && done > 0 && done < data.size()) ++inside;
      std::this_thread::yield();
    }
  });
  SCardFileRead read{"\\held.bin", info};
  read.totalDone = &done;
  const SFileReadOutcome outcome = m_link.ReadFile(kAddress, read, DescriptorSink(fd));
  finished = true;
  other.join();
  ::close(fd);
  EXPECT_EQ(inside.load(), 0);
  EXPECT_TRUE(outcome.Complete());
  EXPECT_EQ(TempDir::Read(target), data);
}

// Device operations that succeed while another thread's exchanges fail, and
// operations that fail (with their own code) while the other thread's
// succeed.
TEST_F(OutcomeRace, ADeviceOperationIsJudgedByItsOwnExchange) {
  {
    COtherThread other(m_link, true);
    for (int i = 0; i < 150; ++i) {
      SDeviceRequest request;
      request.command = DeviceCommand::ReadNetParameters;
      request.address = kAddress;
      CDeviceOperation op(m_link, std::move(request));
      ASSERT_EQ(op.Run(nullptr), 1);
      EXPECT_FALSE(op.Request().failed) << i;
      EXPECT_EQ(op.Request().resultCode, ModbusError::Success) << i;
      EXPECT_NE(op.Request().ResultAs<SNetParameters>(), nullptr) << i;
    }
  }
  {
    COtherThread other(m_link, false);
    for (int i = 0; i < 150; ++i) {
      SDeviceRequest request;
      request.command = DeviceCommand::GetDirectoryListing;
      request.address = kAddress;
      request.input = std::string("\\none\\*.*");
      CDeviceOperation op(m_link, std::move(request));
      ASSERT_EQ(op.Run(nullptr), 1);
      EXPECT_TRUE(op.Request().failed) << i;
      EXPECT_EQ(op.Request().resultCode, ModbusError::DirectoryListError) << i;
    }
  }
}

// The background queue's state requests succeed while another thread's
// exchanges fail.
TEST_F(OutcomeRace, AQueuedRequestIsJudgedByItsOwnExchange) {
  SAppSettings settings;
  CBackgroundQueue queue(m_link, settings);
  std::mutex lock;
  std::condition_variable served;
  int answers = 0;
  int failures = 0;
  CSubscription stateRead =
      queue.StateRead().Subscribe([&](const SBackgroundRequest& request, const STarvikState* state) {
        std::lock_guard guard(lock);
        ++answers;
        if (request.linkFailed || request.errorCode != ModbusError::Success || !state) ++failures;
        served.notify_all();
      });
  COtherThread other(m_link, true);
  constexpr int kRequests = 100;
  for (int i = 0; i < kRequests; ++i) {
    SBackgroundRequest request;
    request.command = DeviceCommand::ReadTarvikState;
    request.address = kAddress;
    std::unique_lock wait(lock);
    ASSERT_TRUE(queue.Enqueue(request));
    ASSERT_TRUE(served.wait_for(wait, std::chrono::seconds(10), [&] { return answers > i; }));
  }
  stateRead.Reset();
  std::lock_guard guard(lock);
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace tarvik::test
