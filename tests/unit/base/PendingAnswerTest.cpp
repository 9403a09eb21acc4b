/*
 * Checks that a wait on CPendingAnswer ends with the first answer given or, after a cancel, with
 * the fallback passed to Wait.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/base/PendingAnswer.h"

using namespace tarvik;

TEST(PendingAnswer, WorkerGetsTheAnswerGivenOnAnotherThread) {
  CPendingAnswer answer;
  CCancelEvent cancel;
  std::thread window([&answer] { answer.Answer(3); });
  EXPECT_EQ(answer.Wait(&cancel, -1), 3);
  window.join();
  answer.Answer(5);  // only the first answer counts
  EXPECT_EQ(answer.Wait(nullptr, -1), 3);
}

TEST(PendingAnswer, CancelEndsTheWaitWhenNobodyAnswers) {
  CPendingAnswer answer;
  CCancelEvent cancel;
  std::thread window([&cancel] { cancel.Set(); });
  // No answer came, so the second argument, 6, is returned.
  EXPECT_EQ(answer.Wait(&cancel, 6), 6);
  window.join();
  EXPECT_FALSE(answer.IsAnswered());
}
