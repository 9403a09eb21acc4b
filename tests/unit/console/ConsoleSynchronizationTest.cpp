// The console synchronization run against the simulated logger, including a
// line that goes away in the middle of a file and runs that could not copy
// everything.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "RandomBytes.h"
#include "SimLink.h"
#include "TempDir.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/base/CancelEvent.h"
#include "core/operations/CopyFailures.h"
#include "core/base/AppSettings.h"
#include "core/shell/ConsoleOutput.h"
#include "core/shell/ConsoleRun.h"
#include "core/base/Localization.h"

using namespace tarvik;

namespace {

struct Fixture {
  TempDir dir;
  CLocalization loc{dir / "no-languages"};
  SAppSettings settings;
  CStringConsoleOutput out;
  CStringConsoleOutput errors;
  std::unique_ptr<CSimulatedLogger> sim;
  std::string big = RandomBytes(20000, 7);

  Fixture() {
    dir.Write("card/Архив/2026_12_14.csv", big);
    dir.Write("card/r.csv", "1;2;3\r\n");
    SSimSettings s = test::CSimLink::CardSettings(dir / "card");
    s.link = dir / "port";
    sim = std::make_unique<CSimulatedLogger>(s);
    settings.connection_type = 1;
    settings.com_port = (dir / "port").string();
    settings.port_speed = 9;
    settings.device_address = test::CSimLink::kAddress;
  }

  // The whole run as the console does it; returns the exit status.
  int Run(CModBusHelper& link, CCancelEvent& cancel) {
    CConsoleRun run(settings, loc, out);
    run.SetErrorOutput(errors);
    if (run.ParseCommandLine({"-a", "synch", "-f", (dir / "dest").string()})) return -1;
    if (!run.CheckOptions()) return -2;
    run.RunSynchronization(link, cancel);
    return run.ExitStatus();
  }
};

}  // namespace

TEST(ConsoleSynchronization, LineComesBackWithinTheReconnectionAttempts) {
  Fixture f;
  ASSERT_TRUE(f.sim->Start());
  // Some chunks into the big file the adapter is pulled and comes back 1.5 s later.
  f.sim->DropLineOnRequest(21, std::chrono::milliseconds(1500));
  CModBusHelper link;
  CCancelEvent cancel;
  const int status = f.Run(link, cancel);
  EXPECT_EQ(status, 0) << f.out.Text();
  EXPECT_NE(f.out.Text().find("Операция завершена\n"), std::string::npos) << f.out.Text();
  EXPECT_EQ(TempDir::Read(f.dir / "dest/Архив/2026_12_14.csv"), f.big);
  EXPECT_EQ(TempDir::Read(f.dir / "dest/r.csv"), "1;2;3\r\n");
}

TEST(ConsoleSynchronization, LineThatStaysAwayFailsAndTheNextRunCompletes) {
  Fixture f;
  ASSERT_TRUE(f.sim->Start());
  f.sim->DropLineOnRequest(21);
  {
    CModBusHelper link;
    CCancelEvent cancel;
    const int status = f.Run(link, cancel);
    EXPECT_EQ(status, 1);
    EXPECT_NE(f.out.Text().find("Ошибка COM порта\nОперация не выполнена\n"), std::string::npos) << f.out.Text();
    // Never longer than, nor different from, the card's file.
    const std::string partial = TempDir::Read(f.dir / "dest/Архив/2026_12_14.csv");
    EXPECT_LT(partial.size(), f.big.size());
    EXPECT_EQ(partial, f.big.substr(0, partial.size()));
  }
  ASSERT_TRUE(f.sim->RestoreLine());
  CModBusHelper link;
  CCancelEvent cancel;
  EXPECT_EQ(f.Run(link, cancel), 0) << f.out.Text();
  EXPECT_EQ(TempDir::Read(f.dir / "dest/Архив/2026_12_14.csv"), f.big);
}

TEST(ConsoleSynchronization, InterruptKeepsWhatWasWritten) {
  Fixture f;
  // Slow enough answers that the interrupt lands in the middle of the file.
  f.sim->SetAnswerDelay(std::chrono::milliseconds(5));
  ASSERT_TRUE(f.sim->Start());
  CModBusHelper link;
  CCancelEvent cancel;
  std::thread interrupt([&] {
    if (f.sim->WaitForRequestCount(20, std::chrono::seconds(30))) cancel.Set();
  });
  const int status = f.Run(link, cancel);
  interrupt.join();
  EXPECT_EQ(status, 1);
  const std::string partial = TempDir::Read(f.dir / "dest/Архив/2026_12_14.csv");
  EXPECT_EQ(partial, f.big.substr(0, partial.size()));
  // An interrupted run is not one that failed to copy.
  EXPECT_EQ(f.errors.Text(), "");
}

TEST(ConsoleSynchronization, LivePercentagesOverwriteThemselvesBeforeTheFinalOne) {
  Fixture f;
  ASSERT_TRUE(f.sim->Start());
  CModBusHelper link;
  CCancelEvent cancel;
  EXPECT_EQ(f.Run(link, cancel), 0) << f.out.Text();
  // Each transfer: the name, its first percentage, any number of live ones
  // (each taken back by its backspaces) and the final one on its own line.
  const std::string text = f.out.Text();
  const std::regex transfer("2026_12_14\\.csv 0%\b{3}( [0-9]{1,3}%\b{3,5})* 100%\n");
  EXPECT_TRUE(std::regex_search(text, transfer)) << text;
  EXPECT_NE(text.find("r.csv 0%\b\b\b"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with(" 100%\nОперация завершена\n")) << text;
  EXPECT_EQ(f.errors.Text(), "");
}

TEST(ConsoleSynchronization, RunThatCouldNotCopyEverythingFailsAndSaysWhy) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    std::function<void(Fixture&)> arrange;
    const char* consoleLine;  // besides the usual outcome
    const char* errorLine;
  } cases[] = {
      {"mute logger", [](Fixture& f) { f.sim->AnswerNothing(-1); }, "\"\\\" listing cut\n",
       "tarvik: 0 files not copied, card listing incomplete; first failure: Истек таймаут операции устройства\n"},
      {"listing without end",
       [](Fixture& f) {
         f.sim->CycleFolders({"X0", "X1"});
       },
       "\"\\Архив\" listing cut\n",
       "tarvik: 0 files not copied, card listing incomplete; first failure: \"\\\" listing cut\n"},
      {"folder that cannot be written", [](Fixture& f) { f.dir.Write("dest/Архив", ""); },
       "2026_12_14.csv skipped due to local access error\n",
       "tarvik: 1 file not copied; first failure: Not a directory\n"},
      // A link is never written through, even to a device that would take it.
      {"link in place of a file",
       [](Fixture& f) {
         fs::create_directories(f.dir / "dest");
         fs::create_symlink("/dev/full", f.dir / "dest/r.csv");
       },
       "r.csv skipped due to local access error\n",
       "tarvik: 1 file not copied; first failure: Too many levels of symbolic links\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.arrange(f);
    ASSERT_TRUE(f.sim->Start());
    CModBusHelper link;
    CCancelEvent cancel;
    EXPECT_EQ(f.Run(link, cancel), 1);
    const std::string text = f.out.Text();
    EXPECT_NE(text.find(c.consoleLine), std::string::npos) << text;
    // The outcome texts stay as they are; the status and the error output
    // tell that the folder is not equal to the card.
    EXPECT_TRUE(text.ends_with("\nОперация завершена\n")) << text;
    EXPECT_EQ(f.errors.Text(), c.errorLine);
  }
}

TEST(ConsoleSynchronization, FailureLineCountsFilesAndGivesTheFirstReason) {
  auto failures = [](std::uint64_t files, bool listing, ModbusError error, int localErrno, std::string folder) {
    SCopyFailures f;
    f.filesNotCopied = files;
    f.listingIncomplete = listing;
    f.firstError = error;
    f.firstErrno = localErrno;
    f.firstCutFolder = std::move(folder);
    return f;
  };
  const struct {
    SCopyFailures failures;
    std::string line;
  } cases[] = {
      {failures(1, false, ModbusError::FileReadError, 0, ""),
       "tarvik: 1 file not copied; first failure: Ошибка чтения файла"},
      {failures(3, true, ModbusError::Timeout, 0, ""),
       "tarvik: 3 files not copied, card listing incomplete; first failure: Истек таймаут операции устройства"},
      {failures(2, false, ModbusError::Success, EACCES, ""),
       "tarvik: 2 files not copied; first failure: Permission denied"},
      {failures(0, true, ModbusError::Success, 0, "\\2026\\\x1b[8m"),
       "tarvik: 0 files not copied, card listing incomplete; first failure: \"\\2026\\?[8m\" listing cut"},
  };
  for (const auto& c : cases) EXPECT_EQ(CConsoleRun::FailureLine(CLocalization(), c.failures), c.line);
}

// A phone number with a CR in it never reaches the modem: given on the
// command line the run ends at once with status 2 and says why; held in the
// settings (a record read without the fields' limits) the dial refuses it and
// the run ends as a failed call. A number of dial characters still dials.
TEST(ConsoleSynchronization, PhoneNumberWithACarriageReturnNeverReachesTheModem) {
  TempDir dir;
  dir.Write("card/r.csv", "1;2;3\r\n");
  SSimSettings s = test::CSimLink::CardSettings(dir / "card");
  s.link = dir / "port";
  s.modem = true;
  s.dialDelay = std::chrono::milliseconds(50);
  CSimulatedLogger sim(s);
  ASSERT_TRUE(sim.Start());
  CLocalization loc{dir / "no-languages"};
  SAppSettings settings;
  settings.connection_type = 0;
  settings.com_port = (dir / "port").string();
  settings.modem_baud_rate = 9;  // the line's 115200
  settings.modem_delay = 0;
  settings.device_address = test::CSimLink::kAddress;
  const std::string injected = "5551234\rATS0=1\rAT&W";
  const std::string dest = (dir / "dest").string();
  {
    CStringConsoleOutput out;
    CConsoleRun run(settings, loc, out);
    ASSERT_FALSE(run.ParseCommandLine({"-a", "synch", "-m", "0", "--phone", injected, "-f", dest}));
    EXPECT_FALSE(run.CheckOptions());
    EXPECT_EQ(run.ExitStatus(), 2);
    EXPECT_TRUE(out.Text().ends_with(
        "Неверный номер телефона. Допустимы только цифры, пробелы, знаки * # , - W P T и знак «+» вначале\n"))
        << out.Text();
  }
  {
    settings.phone_number = injected;
    CStringConsoleOutput out;
    CStringConsoleOutput errors;
    CConsoleRun run(settings, loc, out);
    run.SetErrorOutput(errors);
    ASSERT_FALSE(run.ParseCommandLine({"-a", "synch", "-f", dest}));
    ASSERT_TRUE(run.CheckOptions());
    CModBusHelper link;
    CCancelEvent cancel;
    run.RunSynchronization(link, cancel);
    EXPECT_EQ(run.ExitStatus(), 1);
    EXPECT_NE(out.Text().find("Ошибка связи с удаленным модемом"), std::string::npos) << out.Text();
  }
  EXPECT_EQ(sim.GetModemCommands(), std::vector<std::string>{});
  EXPECT_EQ(sim.GetDialCount(), 0);

  CStringConsoleOutput out;
  CConsoleRun run(settings, loc, out);
  ASSERT_FALSE(run.ParseCommandLine({"-a", "synch", "--phone", "555-12 34", "-f", dest}));
  ASSERT_TRUE(run.CheckOptions());
  CModBusHelper link;
  CCancelEvent cancel;
  run.RunSynchronization(link, cancel);
  EXPECT_EQ(run.ExitStatus(), 0) << out.Text();
  EXPECT_EQ(sim.GetModemCommands().front(), "ATD555-12 34");
  EXPECT_EQ(TempDir::Read(dir / "dest/r.csv"), "1;2;3\r\n");
}
