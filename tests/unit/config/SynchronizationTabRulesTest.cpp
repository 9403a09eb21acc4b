#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/base/AppSettings.h"
#include "core/config/SynchronizationTabRules.h"

using namespace tarvik;

TEST(SynchronizationTabRules, ViewFollowsTheSettingsAndEnablesByTheirBoxes) {
  SAppSettings settings;
  settings.on_start = false;
  settings.background = true;
  settings.periodical = true;
  settings.period = 6;
  settings.folder = "/srv/card/";
  settings.files = 2;
  const SSynchronizationTabView view = SynchronizationTabView(settings);
  EXPECT_FALSE(view.onStart);
  EXPECT_TRUE(view.background);
  EXPECT_FALSE(view.backgroundEnabled);  // "in the background" only with "at start"
  EXPECT_TRUE(view.periodical);
  EXPECT_TRUE(view.periodEnabled);
  EXPECT_EQ(view.period, "6");
  EXPECT_EQ(view.folder, "/srv/card/");
  EXPECT_EQ(view.checkedOption, 2);

  settings.on_start = true;
  settings.periodical = false;
  settings.files = 7;  // a number no option stands for
  const SSynchronizationTabView other = SynchronizationTabView(settings);
  EXPECT_TRUE(other.backgroundEnabled);
  EXPECT_FALSE(other.periodEnabled);
  EXPECT_EQ(other.checkedOption, -1);
}

TEST(SynchronizationTabRules, PeriodTextIsClampedAsItIsTyped) {
  struct SCase {
    const char* typed;
    std::optional<std::string> rewritten;
  };
  const SCase cases[] = {
      {"30", "24"}, {"99", "24"}, {"25", "24"}, {"0", "1"},  {"00", "1"},
      {"24", std::nullopt}, {"1", std::nullopt}, {"7", std::nullopt}, {"07", std::nullopt},
      {"", std::nullopt},   // an empty field waits for the next digit
      {"x", std::nullopt},  // not a number: nothing to clamp
  };
  for (const SCase& c : cases) EXPECT_EQ(ClampedSyncPeriodText(c.typed), c.rewritten) << c.typed;
}

TEST(SynchronizationTabRules, ApplyStoresTheTab) {
  SAppSettings settings;
  settings.period = 5;
  SSynchronizationTabInput input;
  input.onStart = true;
  input.background = true;
  input.periodical = true;
  input.period = "30";
  input.folder = "/home/op/card/";
  input.checkedOption = 1;
  StoreSynchronizationTab(input, settings);
  EXPECT_TRUE(settings.on_start);
  EXPECT_TRUE(settings.background);
  EXPECT_TRUE(settings.periodical);
  EXPECT_EQ(settings.period, 24);  // stored in range even if the field was not clamped
  EXPECT_EQ(settings.folder, "/home/op/card/");
  EXPECT_EQ(settings.files, 1u);

  // No option ticked stores "all files"; a period that is not a number
  // keeps the stored one; 0 is the lowest period, 1 hour.
  input.checkedOption = -1;
  input.period = "";
  StoreSynchronizationTab(input, settings);
  EXPECT_EQ(settings.files, 0u);
  EXPECT_EQ(settings.period, 24);
  input.period = "0";
  StoreSynchronizationTab(input, settings);
  EXPECT_EQ(settings.period, 1);
}

TEST(SynchronizationTabRules, BrowsedFolderEndsInASeparator) {
  EXPECT_EQ(BrowsedSyncFolder("/home/op/card"), "/home/op/card/");
  EXPECT_EQ(BrowsedSyncFolder("/home/op/card/"), "/home/op/card/");
  EXPECT_EQ(BrowsedSyncFolder("/"), "/");
  EXPECT_EQ(BrowsedSyncFolder(""), std::nullopt);  // cancelled: the field keeps its folder
}
