// The application object: the shared objects it owns, the settings record
// that a restored clone keeps in place for everyone who holds it, and the
// order in which it releases them at the end of a console run.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "RandomBytes.h"
#include "SimLink.h"
#include "TempDir.h"
#include "core/devicelink/CommTimeouts.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/operations/BackgroundQueue.h"
#include "core/base/AppSettings.h"
#include "core/shell/ConsoleApp.h"
#include "core/base/Localization.h"
#include "core/shell/PostedCallQueue.h"
#include "core/shell/SynchronizationController.h"
#include "core/shell/TarvikConfiguratorApp.h"

using namespace tarvik;

namespace {

constexpr std::uint8_t kLoggerAddress = test::CSimLink::kAddress;
constexpr auto kGenerous = std::chrono::seconds(30);

// The simulated logger with a memory card, at an address that is not the
// settings' default.
std::unique_ptr<CSimulatedLogger> StartLogger(const TempDir& dir) {
  SSimSettings s = test::CSimLink::CardSettings(dir / "card");
  s.link = dir / "port";
  auto sim = std::make_unique<CSimulatedLogger>(s);
  EXPECT_TRUE(sim->Start());
  return sim;
}

}  // namespace

TEST(TarvikConfiguratorApp, StartupSettingsAndTheirLanguage) {
  TempDir dir;
  dir.Write("lang/English.xml", "<l><resource><key>IDS_FILE</key><value>File</value></resource></l>");
  dir.Write("settings.cfg", "<config><language>English</language><device_address>42</device_address></config>");
  CTarvikConfiguratorApp app(dir / "lang");
  EXPECT_EQ(app.Settings().device_address, 16);
  EXPECT_EQ(app.Localization().GetLanguageName(), "");

  app.LoadStartupSettings(dir / "settings.cfg");
  EXPECT_EQ(app.Settings().device_address, 42);
  EXPECT_EQ(app.Localization().GetLanguageName(), "English");
  EXPECT_EQ(app.Localization().GetString("IDS_FILE", 0), "File");
  EXPECT_FALSE(app.Link().IsInitialized());
  EXPECT_FALSE(app.Queue().IsRunning());
}

// settings.cfg read at start takes the same limits as a loaded file: no
// field, console run or write to the logger sees what no field could hold.
TEST(TarvikConfiguratorApp, StartupSettingsWithinTheFieldsLimits) {
  TempDir dir;
  dir.Write("settings.cfg",
            "<config><device_address>70000</device_address><phone_number>5551234&#13;ATS0=1</phone_number>"
            "<modem_repeat_count>1000</modem_repeat_count><archiving_settings><archiving_channel>"
            "<name>A&#27;B</name><net_address>0</net_address></archiving_channel></archiving_settings></config>");
  CTarvikConfiguratorApp app(dir / "no-languages");
  app.LoadStartupSettings(dir / "settings.cfg");
  const SAppSettings& s = app.Settings();
  EXPECT_EQ(s.device_address, 247);
  EXPECT_EQ(s.phone_number, "");
  EXPECT_EQ(s.modem_repeat_count, 99);
  EXPECT_EQ(s.archiving_channels[0].name, "A?B");
  EXPECT_EQ(s.archiving_channels[0].net_address, 1);
}

// Putting a clone back, as saving and loading a configuration file do,
// copies its values into the record itself: a reference taken before sees
// them, and so does every object built on the record.
TEST(TarvikConfiguratorApp, RestoredCloneIsSeenThroughEveryReference) {
  TempDir dir;
  CTarvikConfiguratorApp app(dir / "no-languages");
  SAppSettings& held = app.Settings();
  held.polling_allowed = true;
  held.link_started = held.link_started_saved = false;

  auto clone = CloneSettings(held);
  ASSERT_TRUE(ReadSettingsXml(held,
                              "<config><device_address>99</device_address><folder>loaded</folder>"
                              "<archiving_settings><archiving_channel><name>Loaded</name>"
                              "</archiving_channel></archiving_settings></config>"));
  held.polling_allowed = false;
  ASSERT_EQ(held.device_address, 99);

  RestoreSettings(held, *clone);
  EXPECT_EQ(&app.Settings(), &held);
  EXPECT_EQ(SettingsToXml(held), SettingsToXml(*clone));
  EXPECT_EQ(held.device_address, 16);
  EXPECT_EQ(held.folder, "");
  EXPECT_EQ(held.archiving_channels[0].name, "Канал 1");
  EXPECT_TRUE(held.polling_allowed);
  // The link stays stopped: the clone's "started" does not come back.
  EXPECT_FALSE(held.link_started);
  EXPECT_FALSE(held.link_started_saved);

  // The queue was built on the record before the restore: stopping it saves
  // the restored polling flag and clears it in the same record.
  app.Queue().Stop();
  EXPECT_TRUE(held.polling_allowed_saved);
  EXPECT_FALSE(held.polling_allowed);
}

// A synchronization controller made before the restore reaches the logger
// at the restored device address and copies into the restored folder.
TEST(TarvikConfiguratorApp, ControllerRunsWithTheRestoredRecord) {
  TempDir dir;
  const std::string content = RandomBytes(700, 3);
  dir.Write("card/a.csv", content);
  auto sim = StartLogger(dir);
  CTarvikConfiguratorApp app(dir / "no-languages");
  ASSERT_TRUE(app.Link().ChangePort(sim->PortPath()));
  SLineSettings line;
  line.baud = 115200;
  ASSERT_TRUE(app.Link().SetSettings(line, true));

  CPostedCallQueue posted;
  std::vector<int> results;
  SSynchronizationServices services;
  services.postToMainThread = [&posted](std::function<void()> call) { posted.Post(std::move(call)); };
  CSynchronizationController controller(app.Link(), app.Settings(), app.Localization(), std::move(services));
  const CSubscription runEnded = controller.RunEnded().Subscribe([&results](int result) { results.push_back(result); });

  auto clone = CloneSettings(app.Settings());
  clone->device_address = kLoggerAddress;
  clone->folder = (dir / "dest").string();
  RestoreSettings(app.Settings(), *clone);

  ASSERT_TRUE(controller.StartSynchronization(EFileFilter::kAllFiles, true, false, app.Settings().folder));
  while (controller.HasRun()) {
    ASSERT_TRUE(posted.Wait(60000)) << "the run never reported its end";
    posted.RunPending();
  }
  EXPECT_EQ(results, std::vector<int>{1});
  EXPECT_EQ(TempDir::Read(dir / "dest/a.csv"), content);
}

// A console run on the application's objects, then the application goes
// while the queue's worker waits for an answer that never comes: the queue
// is stopped while the link still exists (the link reports the cancelled
// exchange to its receiver), then the link goes. Run under AddressSanitizer
// this also shows that nothing touches a released object.
TEST(TarvikConfiguratorApp, ReleasesTheQueueBeforeTheLink) {
  TempDir dir;
  dir.Write("card/r.csv", "1;2;3\r\n");
  auto sim = StartLogger(dir);
  auto app = std::make_unique<CTarvikConfiguratorApp>(dir / "no-languages");
  SAppSettings& settings = app->Settings();
  settings.connection_type = 1;
  settings.com_port = (dir / "port").string();
  settings.port_speed = 9;
  settings.device_address = kLoggerAddress;
  ASSERT_EQ(RunConsoleApp(*app, {"-a", "synch", "-f", (dir / "dest").string()}), 0);
  EXPECT_EQ(TempDir::Read(dir / "dest/r.csv"), "1;2;3\r\n");
  EXPECT_EQ(settings.application_mode, 1);

  CModBusHelper& link = app->Link();
  ASSERT_TRUE(link.IsPortOpen());
  SCommTimeouts timeouts;
  ASSERT_TRUE(link.ReadTimeouts(timeouts));
  timeouts.ReadTotalTimeoutConstant = 600000;  // the answer would be awaited for ten minutes
  timeouts.ReadTotalTimeoutMultiplier = 0;
  ASSERT_TRUE(link.SetTimeouts(timeouts));
  std::mutex lock;
  std::vector<ModbusError> reported;
  CSubscription results = link.ResultReported().Subscribe([&](ModbusError error, ModemStatus) {
    std::lock_guard guard(lock);
    reported.push_back(error);
  });

  sim->AnswerNothing(1);
  const int heard = sim->GetRequestCount();
  SBackgroundRequest request;
  request.command = DeviceCommand::GetSlaveId;
  request.address = kLoggerAddress;
  ASSERT_TRUE(app->Queue().Enqueue(request));
  ASSERT_TRUE(sim->WaitForRequestCount(heard + 1, kGenerous));

  app.reset();
  std::lock_guard guard(lock);
  EXPECT_EQ(reported, std::vector<ModbusError>{ModbusError::Cancelled});
}
