// What merge and signature removal tell when they end: which write failed
// and why, and how many over-long lines they did not copy.

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "core/base/Localization.h"
#include "core/filemanager/ArchiveOutputs.h"

namespace tarvik {
namespace {

// Reads the localization files from the source tree, so the expected texts below must change
// together with those resources.
CLocalization Languages() {
  return CLocalization(std::filesystem::path(TARVIK_TEST_SOURCE_DIR) / "resources/Localization");
}

// Taken from the library at run time instead of being spelled out, because the wording of an error
// text depends on the platform.
const std::string kFull = std::generic_category().message(ENOSPC);

TEST(ArchiveOutputMessages, MergeTellsWhatFailedAndWhatWasLeftOut) {
  // A failed write with an error code names the file and the reason; with code 0 the file could
  // not be opened and no reason follows. A failure hides the count of long lines, which is told
  // just for a completed merge and then as a warning. A cancelled merge gives no message, even
  // with long lines counted.
  struct Case {
    const char* name;
    SMergeOutcome outcome;
    std::optional<SArchiveOutputMessage> russian;
    std::optional<SArchiveOutputMessage> english;
  } cases[] = {
      {"completed", {true, false, 0, 0}, std::nullopt, std::nullopt},
      {"write failed",
       {false, true, ENOSPC, 0},
       SArchiveOutputMessage{"Ошибка файла", "Ошибка записи файла\n/d/out.csv\n" + kFull},
       SArchiveOutputMessage{"File error", "File write error\n/d/out.csv\n" + kFull}},
      {"write failed after long lines",
       {false, true, ENOSPC, 2},
       SArchiveOutputMessage{"Ошибка файла", "Ошибка записи файла\n/d/out.csv\n" + kFull},
       SArchiveOutputMessage{"File error", "File write error\n/d/out.csv\n" + kFull}},
      {"not created",
       {false, true, 0, 0},
       SArchiveOutputMessage{"Ошибка файла", "Не удается открыть файл\n/d/out.csv"},
       SArchiveOutputMessage{"File error", "Cannot open file\n/d/out.csv"}},
      {"completed without long lines",
       {true, false, 0, 2},
       SArchiveOutputMessage{"Ошибка файла", "Строки длиннее 64 КБ не скопированы: 2", true},
       SArchiveOutputMessage{"File error", "Lines longer than 64 KB not copied: 2", true}},
      {"cancelled after long lines", {false, false, 0, 2}, std::nullopt, std::nullopt},
  };
  // The first pass runs before a language is chosen and expects Russian. The second reuses the
  // same object after the switch, so texts must be looked up anew for each message.
  CLocalization localization = Languages();
  for (const Case& c : cases) EXPECT_EQ(MergeMessage(c.outcome, "/d/out.csv", localization), c.russian) << c.name;
  localization.SetLanguage("English");
  for (const Case& c : cases) EXPECT_EQ(MergeMessage(c.outcome, "/d/out.csv", localization), c.english) << c.name;
}

TEST(ArchiveOutputMessages, SignatureRemovalTellsWhatFailedAndWhatWasLeftOut) {
  const std::string open = "Не удается открыть файл";
  const std::string write = "Ошибка записи файла\n/o/f1.csv\n" + kFull;
  const std::string left = "Строки длиннее 64 КБ не скопированы: 3";
  struct Case {
    const char* name;
    bool completed;
    // Includes the files whose write failed. With 2 failed and 2 of them writes, the text about
    // opening is absent; with 3 and 1, two sources could not be opened and both texts appear.
    std::size_t failedFiles;
    std::size_t writeFailedFiles;  // the first of them /o/f1.csv, the disk full
    std::uint64_t longLines;
    std::string text;  // empty: no message
    // Set when long lines are the sole thing to tell; together with a failure the message is an
    // error.
    bool warning;
  } cases[] = {
      {"all written", true, 0, 0, 0, "", false},
      {"a source not readable", true, 1, 0, 0, open, false},
      {"writes failed", true, 2, 2, 0, write, false},
      {"both", true, 3, 1, 0, open + "\n\n" + write, false},
      {"long lines left out", true, 0, 0, 3, left, true},
      {"everything", true, 3, 1, 3, open + "\n\n" + write + "\n\n" + left, false},
      {"cancelled", false, 3, 1, 3, "", false},
  };
  const CLocalization localization = Languages();
  for (const Case& c : cases) {
    SRemoveSignOutcome outcome;
    outcome.completed = c.completed;
    outcome.failedFiles = c.failedFiles;
    outcome.writeFailedFiles = c.writeFailedFiles;
    // The outcome carries a first failure just when some write failed, so the other cases leave it
    // unset.
    if (c.writeFailedFiles > 0) outcome.firstWriteFailure = SWriteFailure{"/o/f1.csv", ENOSPC};
    outcome.longLines = c.longLines;
    const auto message = RemoveSignMessage(outcome, localization);
    // An empty text stands for no message at all, which is different from a message with an empty
    // text.
    if (c.text.empty()) {
      EXPECT_FALSE(message) << c.name;
    } else {
      EXPECT_EQ(message, (SArchiveOutputMessage{"Ошибка файла", c.text, c.warning})) << c.name;
    }
  }
}

}  // namespace
}  // namespace tarvik
