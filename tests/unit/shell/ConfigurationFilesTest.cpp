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
  return s;
}

}  // namespace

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
