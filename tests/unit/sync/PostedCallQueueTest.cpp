// The console's stand-in for a window's queued calls.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/base/CancelEvent.h"
#include "core/shell/PostedCallQueue.h"

namespace tarvik::test {
namespace {

TEST(PostedCallQueue, RunsCallsOfOtherThreadsInTheirOrder) {
  CPostedCallQueue queue;
  std::string ran;
  EXPECT_FALSE(queue.Wait(0));
  std::thread poster([&] {
    // `c` is captured by value because the loop variable is gone when the call runs.
    for (char c : std::string("abc")) queue.Post([&ran, c] { ran += c; });
  });
  // Joining first makes sure all three calls are queued, so the count below is exact.
  poster.join();
  EXPECT_TRUE(queue.Wait(-1));
  EXPECT_EQ(queue.RunPending(), 3u);
  EXPECT_EQ(ran, "abc");
  EXPECT_TRUE(queue.Empty());
  EXPECT_FALSE(queue.Wait(0));
}

TEST(PostedCallQueue, ACallPostedWhileRunningWaitsForTheNextRound) {
  CPostedCallQueue queue;
  std::string ran;
  queue.Post([&] {
    ran += 'a';
    queue.Post([&] { ran += 'b'; });
  });
  // The round counts only the outer call; a call that reposts itself thus cannot keep one round
  // going forever.
  EXPECT_EQ(queue.RunPending(), 1u);
  EXPECT_EQ(ran, "a");
  EXPECT_TRUE(queue.Wait(0));
  EXPECT_TRUE(queue.RunOne());
  EXPECT_EQ(ran, "ab");
  EXPECT_FALSE(queue.RunOne());
}

TEST(PostedCallQueue, WaitEndsWhenTheOtherEventIsSet) {
  CPostedCallQueue queue;
  CCancelEvent interrupt;
  std::thread setter([&] { interrupt.Set(); });
  EXPECT_FALSE(queue.Wait(-1, &interrupt));  // woken by the event, no call waits
  setter.join();
  queue.Post([] {});
  // Nothing here resets the event, yet a waiting call still makes the result true.
  EXPECT_TRUE(queue.Wait(-1, &interrupt));
}

}  // namespace
}  // namespace tarvik::test
