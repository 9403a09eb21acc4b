// What the window's message line says when a synchronization run has ended.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "TempDir.h"
#include "core/base/Localization.h"
#include "core/shell/SynchronizationEndMessage.h"

using namespace tarvik;

namespace {

// A failure on the logger's side carries a ModbusError and leaves localErrno at 0; a failure on
// the local disk is built the other way round, with ModbusError::Success and an errno such as
// ENOSPC.
SCopyFailures NotCopied(std::uint64_t files, ModbusError error, int localErrno = 0) {
  SCopyFailures f;
  f.filesNotCopied = files;
  f.firstError = error;
  f.firstErrno = localErrno;
  return f;
}

// Sets only the listing fields and leaves the file count and errors at their defaults, so the row
// using it shows that a cut listing alone, even with a folder named, yields no message.
SCopyFailures ListingCut() {
  SCopyFailures f;
  f.listingIncomplete = true;
  f.firstCutFolder = "\\2026\\X0";
  return f;
}

}  // namespace

// The default-constructed localization needs no language file and supplies the Russian texts
// expected below.
TEST(SynchronizationEndMessage, SaysHowManyFilesWereLeftIncomplete) {
  const CLocalization localization;
  // In these rows result 0 stands for a cancelled run and 1 for one that was not; an empty message
  // means nothing is to be shown. A lost link also expects an empty message, even with 4 files
  // short.
  const struct {
    const char* name;
    int result;
    SCopyFailures failures;
    std::string message;
  } cases[] = {
      {"all complete", 1, {}, ""},
      {"one short: the card broke the read off", 1, NotCopied(1, ModbusError::FileReadError),
       "Синхронизация: файлов скопировано не полностью: 1"},
      {"several short: the local disk is full", 1, NotCopied(3, ModbusError::Success, ENOSPC),
       "Синхронизация: файлов скопировано не полностью: 3"},
      {"several short, listing cut as well", 1,
       [] {
         // Both conditions are set at once: the count of 2 must still be reported, and the cut
         // listing must not change the text.
         SCopyFailures f = NotCopied(2, ModbusError::FileReadError);
         f.listingIncomplete = true;
         return f;
       }(),
       "Синхронизация: файлов скопировано не полностью: 2"},
      {"the logger refused a read", 1, NotCopied(1, ModbusError::DeviceFailure),
       "Синхронизация: файлов скопировано не полностью: 1"},
      {"cancelled, nothing short", 0, {}, ""},
      // A cancelled read leaves its file short, but is no failure; a run
      // cancelled after another file failed says nothing either.
      {"cancelled after a failure", 0, NotCopied(1, ModbusError::FileReadError), ""},
      {"link lost: timeout", 1, NotCopied(4, ModbusError::Timeout), ""},
      {"link lost: the port went away", 1, NotCopied(1, ModbusError::ReadFailed), ""},
      {"link lost: port not opened", 1, NotCopied(2, ModbusError::PortNotOpened), ""},
      {"listing cut, every file listed copied", 1, ListingCut(), ""},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the streamed name tells which row failed.
  for (const auto& c : cases) {
    EXPECT_EQ(SynchronizationEndMessage(localization, c.result, c.failures), c.message) << c.name;
  }
}

// The name given to SetLanguage matches the file name without .xml, and the %u in the loaded text
// must come out as the count, here 2.
TEST(SynchronizationEndMessage, InTheActiveLanguage) {
  TempDir dir;
  dir.Write("English.xml",
            "<language><resource><key>IDS_SYNC_FILES_INCOMPLETE</key>"
            "<value>Synchronization: files not copied completely: %u</value></resource></language>");
  CLocalization localization(dir.path());
  localization.SetLanguage("English");
  EXPECT_EQ(SynchronizationEndMessage(localization, 1, NotCopied(2, ModbusError::FileReadError)),
            "Synchronization: files not copied completely: 2");
}
