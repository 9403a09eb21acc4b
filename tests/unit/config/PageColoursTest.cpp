/*
 * Checks how change states turn into colours and how a change state is decided in the first place.
 * An empty optional stands for no colour of its own, which leaves the system's colour in place.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "core/config/PageColours.h"

using namespace tarvik;

namespace {

struct SStateCase {
  EChangedState state;
  std::optional<std::uint32_t> background;
};

// Runs its test body once for each SStateCase in the instantiation below.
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

TEST(PageColours, CellsPaintTheirColourState) {
  const struct {
    ECellColour colour;
    std::optional<std::uint32_t> background;
  } cases[] = {
      {ECellColour::kNormal, std::nullopt},
      {ECellColour::kChanged, 0xFFE1E1u},
      {ECellColour::kFixed, 0xC0C0C0u},
  };
  for (const auto& c : cases) EXPECT_EQ(CellBackground(c.colour), c.background) << static_cast<int>(c.colour);
  // Black has the value 0, so a colour of 0 must stay distinct from having no colour; the typed
  // optional makes that difference part of the check.
  EXPECT_EQ(CellTextColour(0), std::optional<std::uint32_t>(0x000000u));
  EXPECT_EQ(CellTextColour(1), std::nullopt);
  EXPECT_EQ(CellTextColour(15), std::nullopt);
}

TEST(PageColours, ChangedStateRule) {
  using S = EChangedState;
  // A difference gives changed whatever the last flag says. Equal values turn a row normal only
  // when that flag is true; when it is false, the previous state is kept.
  EXPECT_EQ(EvaluateChangedState(S::kNormal, false, true), S::kChanged);
  EXPECT_EQ(EvaluateChangedState(S::kChanged, true, true), S::kNormal);
  EXPECT_EQ(EvaluateChangedState(S::kChanged, true, false), S::kChanged);
  EXPECT_EQ(EvaluateChangedState(S::kNormal, true, false), S::kNormal);
}
