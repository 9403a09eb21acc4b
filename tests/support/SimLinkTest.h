#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "SimLink.h"

namespace tarvik::test {

// A test fixture on CSimLink: the logger is started and the link opened at
// the logger's own speed before each test, with the link's results recorded.
class SimLinkTest : public ::testing::Test, public CSimLink {
 public:
  explicit SimLinkTest(std::uint32_t baud = 115200) : CSimLink(baud) {}
  explicit SimLinkTest(SSimSettings settings) : CSimLink(std::move(settings)) {}

 protected:
  void SetUp() override {
    ASSERT_TRUE(Open(m_sim.GetBaud()));
    RecordResults();
  }
  void TearDown() override { StopRecording(); }
};

}  // namespace tarvik::test
