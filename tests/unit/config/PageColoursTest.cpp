#include <gtest/gtest.h>

#include <optional>

#include "core/config/PageColours.h"

using namespace tarvik;

namespace {

struct SStateCase {
  EChangedState state;
  std::optional<std::uint32_t> background;
};

class ChangedStateBackgroundTest : public testing::TestWithParam<SStateCase> {};

// A changed control is pink; a normal one goes back to the system's colour
// rather than to any colour of its own.
TEST_P(ChangedStateBackgroundTest, PinkOnlyWhileChanged) {
  EXPECT_EQ(ChangedStateBackground(GetParam().state), GetParam().background);
}

INSTANTIATE_TEST_SUITE_P(States, ChangedStateBackgroundTest,
                         testing::Values(SStateCase{EChangedState::kChanged, 0xFFE1E1u},
                                         SStateCase{EChangedState::kNormal, std::nullopt}));

}  // namespace
