#include <gtest/gtest.h>

#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/shell/ConfigurationFiles.h"

using namespace tarvik;

namespace {

// The record as the window holds it while the operator has stopped the link.
SAppSettings StoppedRecord() {
  SAppSettings s;
  s.device_address = 16;
  s.link_started = s.link_started_saved = false;
  s.channel_synchronized[3] = true;
  s.global_parameters_synchronized = true;
  s.schedule_synchronized = true;
  s.net_parameters_synchronized = true;
  s.current_channels_synchronized = true;
  s.last_valid_values = 12;
  return s;
}

}  // namespace

TEST(ConfigurationFiles, BlockFlagsAreMemoryOnly) {
  SAppSettings settings = StoppedRecord();
  const std::string xml = SettingsToXml(settings);
  EXPECT_EQ(xml, SettingsToXml(SAppSettings{}));
  const auto clone = CloneSettings(settings);
  EXPECT_TRUE(clone->global_parameters_synchronized && clone->schedule_synchronized &&
              clone->net_parameters_synchronized && clone->current_channels_synchronized);
  EXPECT_EQ(clone->last_valid_values, 12);
  // Reading a file leaves them alone.
  EXPECT_TRUE(ReadSettingsXml(settings, xml));
  EXPECT_TRUE(settings.global_parameters_synchronized);
  EXPECT_EQ(settings.last_valid_values, 12);
}

TEST(ConfigurationFiles, SaveWritesWhatThePanelsShowAndLeavesTheRecord) {
  TempDir dir;
  SAppSettings settings = StoppedRecord();
  const std::string before = SettingsToXml(settings);
  const auto file = dir / "site.cfg";
  ASSERT_TRUE(SaveConfigurationFile(settings, file, [&settings] {
    settings.device_address = 33;
    settings.archiving_channels[0].name = "Давление";
  }));

  SAppSettings written;
  ASSERT_TRUE(ReadSettingsFile(written, file));
  EXPECT_EQ(written.device_address, 33);
  EXPECT_EQ(written.archiving_channels[0].name, "Давление");
  EXPECT_EQ(SettingsToXml(settings), before);
  EXPECT_FALSE(settings.link_started);
  EXPECT_FALSE(settings.link_started_saved);
  EXPECT_TRUE(settings.channel_synchronized[3]);
}

TEST(ConfigurationFiles, LoadShowsTheFileThenMarksItChangedOverTheOldRecord) {
  TempDir dir;
  const auto file = dir.Write("site.cfg", "<config><device_address>44</device_address></config>");
  SAppSettings settings = StoppedRecord();
  const std::string before = SettingsToXml(settings);
  int shownAddress = 0;
  int markedAddress = 0;
  std::string order;
  ASSERT_TRUE(LoadConfigurationFile(
      settings, file,
      [&] {
        shownAddress = settings.device_address;
        order += "show ";
      },
      [&] {
        markedAddress = settings.device_address;
        order += "mark";
      }));
  EXPECT_EQ(order, "show mark");
  EXPECT_EQ(shownAddress, 44);   // the panels show the file
  EXPECT_EQ(markedAddress, 16);  // and are compared with what the logger has
  EXPECT_EQ(SettingsToXml(settings), before);
  EXPECT_FALSE(settings.link_started);
  // The loaded blocks no longer match the logger; the channels keep their
  // flags, and so do the blocks a load does not mark.
  EXPECT_FALSE(settings.global_parameters_synchronized);
  EXPECT_FALSE(settings.current_channels_synchronized);
  EXPECT_TRUE(settings.schedule_synchronized);
  EXPECT_TRUE(settings.net_parameters_synchronized);
  EXPECT_TRUE(settings.channel_synchronized[3]);
  EXPECT_EQ(settings.last_valid_values, 12);
}

TEST(ConfigurationFiles, FailuresAreReportedAndChangeNothing) {
  TempDir dir;
  SAppSettings settings = StoppedRecord();
  const std::string before = SettingsToXml(settings);
  bool called = false;
  auto call = [&called] { called = true; };

  for (const auto& bad : {dir / "missing.cfg", dir.Write("broken.cfg", "not <xml")}) {
    EXPECT_FALSE(LoadConfigurationFile(settings, bad, call, call)) << bad;
    EXPECT_FALSE(called);
    EXPECT_EQ(SettingsToXml(settings), before);
  }

  EXPECT_FALSE(SaveConfigurationFile(settings, dir / "no-such-folder" / "x.cfg",
                                     [&settings] { settings.device_address = 77; }));
  EXPECT_EQ(SettingsToXml(settings), before);
}
