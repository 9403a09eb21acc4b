#include <gtest/gtest.h>

#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/shell/ConfigurationFiles.h"

using namespace tarvik;

namespace {

// A record with every in-memory flag of the blocks set, as after reading
// everything from the logger.
void SynchroniseAll(SAppSettings& s) {
  s.channel_synchronized.fill(true);
  s.global_parameters_synchronized = true;
  s.schedule_synchronized = true;
  s.net_parameters_synchronized = true;
  s.current_channels_synchronized = true;
  s.last_valid_values = 12;
}

}  // namespace

TEST(ConfigurationFiles, BlockFlagsAreMemoryOnly) {
  SAppSettings settings;
  EXPECT_FALSE(settings.global_parameters_synchronized);
  EXPECT_FALSE(settings.schedule_synchronized);
  EXPECT_FALSE(settings.net_parameters_synchronized);
  EXPECT_FALSE(settings.current_channels_synchronized);
  EXPECT_EQ(settings.last_valid_values, 0);

  SynchroniseAll(settings);
  const std::string xml = SettingsToXml(settings);
  EXPECT_EQ(xml, SettingsToXml(SAppSettings{}));
  // A clone keeps them, so that putting it back leaves the record as it was.
  const auto clone = CloneSettings(settings);
  EXPECT_TRUE(clone->global_parameters_synchronized && clone->schedule_synchronized &&
              clone->net_parameters_synchronized && clone->current_channels_synchronized);
  EXPECT_EQ(clone->last_valid_values, 12);
  // Reading a file leaves them alone.
  EXPECT_TRUE(ReadSettingsXml(settings, xml));
  EXPECT_TRUE(settings.global_parameters_synchronized);
  EXPECT_EQ(settings.last_valid_values, 12);
}

// Saving leaves the record as it was: the panels' values go to the file only.
TEST(ConfigurationFiles, SaveWritesThePanelsValues) {
  TempDir dir;
  SAppSettings settings;
  SynchroniseAll(settings);
  settings.polling_interval = 1000;
  settings.link_started = false;

  const bool written = SaveConfigurationFile(settings, dir / "a.cfg", [&] {
    settings.polling_interval = 2500;
    settings.archiving_channels[3].name = "Давление";
  });
  EXPECT_TRUE(written);
  EXPECT_EQ(settings.polling_interval, 1000);
  EXPECT_EQ(settings.archiving_channels[3].name, "Канал 4");
  EXPECT_TRUE(settings.global_parameters_synchronized);
  // Every clone put back starts the link.
  EXPECT_TRUE(settings.link_started);

  SAppSettings read;
  ASSERT_TRUE(ReadSettingsFile(read, dir / "a.cfg"));
  EXPECT_EQ(read.polling_interval, 2500);
  EXPECT_EQ(read.archiving_channels[3].name, "Давление");

  EXPECT_FALSE(SaveConfigurationFile(settings, dir / "missing" / "b.cfg", {}));
}

// Loading shows the file's values to the panels, then puts the stored copies
// back and marks the global parameters and the current inputs as changed;
// the channels keep their flags.
TEST(ConfigurationFiles, LoadShowsTheFileAndMarksBlocksChanged) {
  TempDir dir;
  dir.Write("b.cfg", "<config><polling_interval>3000</polling_interval><mode>2</mode></config>");
  SAppSettings settings;
  SynchroniseAll(settings);
  settings.channel_synchronized[7] = false;

  int shownPolling = 0;
  int shownMode = -1;
  EXPECT_TRUE(LoadConfigurationFile(settings, dir / "b.cfg", [&] {
    shownPolling = settings.polling_interval;
    shownMode = settings.mode;
  }));
  EXPECT_EQ(shownPolling, 3000);
  EXPECT_EQ(shownMode, 2);
  EXPECT_EQ(settings.polling_interval, 1000);
  EXPECT_EQ(settings.mode, 0);

  EXPECT_FALSE(settings.global_parameters_synchronized);
  EXPECT_FALSE(settings.current_channels_synchronized);
  EXPECT_TRUE(settings.schedule_synchronized);
  EXPECT_TRUE(settings.net_parameters_synchronized);
  EXPECT_EQ(settings.last_valid_values, 12);
  EXPECT_TRUE(settings.channel_synchronized[0]);
  EXPECT_FALSE(settings.channel_synchronized[7]);

  // A file that cannot be read still shows the record and marks the blocks.
  SynchroniseAll(settings);
  bool shown = false;
  EXPECT_FALSE(LoadConfigurationFile(settings, dir / "none.cfg", [&] { shown = true; }));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(settings.global_parameters_synchronized);
}
