// The rules of the file manager's signature and merge commands: the check's
// texts and result rows, the merge's target, and what is reported after a
// command that writes files.

#include <gtest/gtest.h>

#include "TempDir.h"
#include "core/base/Localization.h"
#include "core/filemanager/ArchiveOutputs.h"
#include "core/filemanager/SignatureCheckTexts.h"

namespace tarvik {
namespace {

// The tests compare with the texts in the source tree's own resources, which this function loads
// anew for a test, so a switch to English in one can't reach another. Russian is in force until
// SetLanguage is called. The merge tests work on real files in a temporary folder and follow one
// order of calls: construct the target with its inputs, Prepare, write to WritePath, then Finish.
// The message tests need no files, since the outcome is passed in as plain values.
CLocalization Languages() { return CLocalization(std::filesystem::path(TARVIK_TEST_SOURCE_DIR) / "resources/Localization"); }

TEST(SignatureCheckTexts, StatusTextPerCheckResult) {
  CLocalization localization = Languages();
  const struct {
    std::int32_t status;
    const char* russian;
    const char* english;
  } cases[] = {
      {SSignCheckResult::kNoSignature, "Цифровая подпись отсутствует", "No digital signature"},
      {SSignCheckResult::kNotMatched, "Цифровая подпись не совпадает", "Digital signature does not match"},
      {SSignCheckResult::kMatched, "Цифровая подпись совпадает", "Digital signature matches"},
      {SSignCheckResult::kFileError, "Ошибка чтения файла", "File read error"},
      {SSignCheckResult::kOperationError, "Ошибка вычисления цифровой подписи", "Digital signature calculation error"},
      {5, "", ""},
      {-1, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckStatusText(localization, c.status), c.russian) << c.status;
  // The same object is asked again after the switch, so the texts must be looked up at the call.
  // The statuses 5 and -1 have no text in either language.
  localization.SetLanguage("English");
  for (const auto& c : cases) EXPECT_EQ(CheckStatusText(localization, c.status), c.english) << c.status;
}

TEST(SignatureCheckTexts, DialogTextsAndColumns) {
  CLocalization localization = Languages();
  const SCheckInputTexts input = CheckInputTexts(localization);
  EXPECT_EQ(input.caption, "Проверка цифровой подписи");
  EXPECT_EQ(input.keyLabel, "Ключ");
  EXPECT_EQ(input.ok, "ОК");
  EXPECT_EQ(input.cancel, "Отмена");
  EXPECT_EQ(CheckOutputTexts(localization).caption, "Проверка цифровой подписи");
  // A column carries a title that GetString turns into text, so one table serves both languages.
  const auto& columns = CheckResultColumns();
  EXPECT_EQ(localization.GetString(columns[0].title), "Файл");
  EXPECT_EQ(columns[0].width, 300);
  EXPECT_EQ(localization.GetString(columns[1].title), "Архивация");
  EXPECT_EQ(columns[1].width, 200);
  localization.SetLanguage("English");
  EXPECT_EQ(CheckInputTexts(localization).caption, "Digital signature check");
  EXPECT_EQ(CheckInputTexts(localization).keyLabel, "Key");
}

TEST(SignatureCheckTexts, KeyOnlyFromATextThatGivesOne) {
  EXPECT_FALSE(CheckKeyFromText(""));
  // Thirty-two hex digits are read as sixteen bytes, "00" first and "0F" last. The assertion
  // guards the dereferences below.
  const auto hex = CheckKeyFromText("000102030405060708090A0B0C0D0E0F");
  ASSERT_TRUE(hex);
  EXPECT_EQ((*hex)[0], 0x00);
  EXPECT_EQ((*hex)[15], 0x0F);
  // A short text that isn't a full hex key counts as if filled with zero bytes to eight
  // characters. The explicit length matters: without it the string would end at the first zero and
  // hold just "ABC".
  EXPECT_EQ(CheckKeyFromText("ABC"), KeyBytesFromText(std::string("ABC\0\0\0\0\0", 8)));
}

TEST(SignatureCheckTexts, RowsSortedByPathWithoutRegardToCase) {
  CLocalization localization = Languages();
  // The input is out of order and has pairs differing in case alone, so neither a stable sort nor
  // a plain byte sort would give the expected rows.
  const std::vector<SSignCheckResult> results = {
      {SSignCheckResult::kMatched, "/d/b.csv"},
      {SSignCheckResult::kNotMatched, "/d/A.csv"},
      {SSignCheckResult::kNoSignature, "/d/Журнал.csv"},
      {SSignCheckResult::kFileError, "/d/a.csv"},
      {SSignCheckResult::kOperationError, "/d/ёлка.csv"},
      {SSignCheckResult::kMatched, "/d/a_1.csv"},
      {SSignCheckResult::kMatched, "/d/журнал.csv"},
  };
  // "a.csv" precedes "a_1.csv" because '.' (0x2E) is below '_' (0x5F). Status texts must travel
  // with their paths.
  const std::vector<SCheckResultRow> expected = {
      {"/d/A.csv", "Цифровая подпись не совпадает"},  // "A" and "a" alike, then by bytes: upper case first
      {"/d/a.csv", "Ошибка чтения файла"},
      {"/d/a_1.csv", "Цифровая подпись совпадает"},
      {"/d/b.csv", "Цифровая подпись совпадает"},
      {"/d/Журнал.csv", "Цифровая подпись отсутствует"},
      {"/d/журнал.csv", "Цифровая подпись совпадает"},
      {"/d/ёлка.csv", "Ошибка вычисления цифровой подписи"},  // ё after я, as its code is
  };
  EXPECT_EQ(CheckResultRows(results, localization), expected);
  EXPECT_TRUE(CheckResultRows({}, localization).empty());
  EXPECT_EQ(CompareCheckResultPaths("x", "x"), 0);
  EXPECT_LT(CompareCheckResultPaths("x", "xy"), 0);
  // By bytes 'Y' (0x59) would come before 'x' (0x78); with case ignored it comes after.
  EXPECT_GT(CompareCheckResultPaths("Y", "x"), 0);
}

TEST(ArchiveOutputs, MergeTargetGetsTheDefaultExtension) {
  // The extension is added just where the name has none. One already there stays as typed,
  // whatever its case, and a closing point counts as an extension, so "merged." is left alone.
  const struct {
    const char* chosen;
    const char* target;
  } cases[] = {
      {"/d/merged", "/d/merged.csv"},
      {"/d/merged.csv", "/d/merged.csv"},
      {"/d/merged.CSV", "/d/merged.CSV"},
      {"/d/merged.txt", "/d/merged.txt"},
      {"/d/v1.2/merged", "/d/v1.2/merged.csv"},  // a point in a folder's name is no extension
      {"/d/.merged", "/d/.merged.csv"},          // nor one that starts the name
      {"/d/merged.", "/d/merged."},
  };
  for (const auto& c : cases) EXPECT_EQ(MergeTargetPath(c.chosen), std::filesystem::path(c.target)) << c.chosen;
}

// Fills in the path and the name alone; the other fields keep their defaults, so CMergeTarget has
// to recognise an input from these.
std::vector<CFileFolderInfo> Inputs(const std::vector<std::filesystem::path>& paths) {
  std::vector<CFileFolderInfo> inputs;
  for (const auto& p : paths) {
    CFileFolderInfo info;
    info.path = p.string();
    info.findData.name = p.filename().string();
    inputs.push_back(info);
  }
  return inputs;
}

TEST(ArchiveOutputs, AnOldTargetIsDeletedBeforeTheMerge) {
  TempDir dir;
  const auto a = dir.Write("a.csv", "a\r\n");
  const auto old = dir.Write("out.csv", "old");
  // The target isn't among the inputs, so nothing still needs its old content: Prepare removes it
  // and the merge writes straight to the final path.
  CMergeTarget target(old, Inputs({a}));
  EXPECT_FALSE(target.ReplacesAnInput());
  ASSERT_TRUE(target.Prepare());
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_EQ(target.WritePath(), old);
  // Cancelled: what the merge wrote stays.
  dir.Write("out.csv", "partial");
  // Finish returns true for a cancelled merge as well; false as its argument is no failure.
  EXPECT_TRUE(target.Finish(false));
  EXPECT_EQ(TempDir::Read(old), "partial");
}

TEST(ArchiveOutputs, ATargetThatIsAnInputIsReplacedOnlyWhenTheMergeCompleted) {
  for (const bool completed : {true, false}) {
    TempDir dir;
    const auto a = dir.Write("a.csv", "a\r\n");
    const auto b = dir.Write("b.csv", "b\r\n");
    // Under the common umask 022 a new file would get 0644, so finding 0640 afterwards shows that
    // the replacement took over the old file's mode.
    std::filesystem::permissions(a, std::filesystem::perms(0640));
    {
      // The block ends the target's life before the folder is counted, so whatever its destructor
      // does has happened by then. The target is the second input here, which shows that it is
      // looked for beyond the first.
      CMergeTarget target(a, Inputs({b, a}));
      EXPECT_TRUE(target.ReplacesAnInput());
      ASSERT_TRUE(target.Prepare());
      EXPECT_EQ(TempDir::Read(a), "a\r\n");  // the input is still whole while the merge reads it
      EXPECT_NE(target.WritePath(), a);
      EXPECT_EQ(target.WritePath().parent_path(), dir.path());
      // Plays the part of the merge, which writes to the path it was given and not to the target.
      dir.Write(target.WritePath().filename().string(), "b\r\na\r\n");
      EXPECT_TRUE(target.Finish(completed));
    }
    EXPECT_EQ(TempDir::Read(a), completed ? "b\r\na\r\n" : "a\r\n") << completed;
    EXPECT_EQ(std::filesystem::status(a).permissions(), std::filesystem::perms(0640));
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
  }
}

// Finish is never called, so cleaning up falls to the destructor. Prepare has already created the
// new file, as the check inside the block proves; without that check the final count of one could
// pass with nothing ever made.
TEST(ArchiveOutputs, TheNewFileGoesWhenTheTargetIsLeftUnfinished) {
  TempDir dir;
  const auto a = dir.Write("a.csv", "a\r\n");
  {
    CMergeTarget target(a, Inputs({a}));
    ASSERT_TRUE(target.Prepare());
    EXPECT_TRUE(std::filesystem::exists(target.WritePath()));
  }
  EXPECT_EQ(TempDir::Read(a), "a\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The first argument differs in sense: for MergeMessage true means that the file failed, for
// RemoveSignMessage that the command ran to its end. The latter also takes a count of failures,
// and with no path to show its text stops after the first line.
TEST(ArchiveOutputs, MessagesOnlyForFilesNotWritten) {
  CLocalization localization = Languages();
  EXPECT_FALSE(MergeMessage(false, "/d/out.csv", localization));
  EXPECT_EQ(MergeMessage(true, "/d/out.csv", localization),
            (SArchiveOutputMessage{"Ошибка файла", "Не удается открыть файл\n/d/out.csv"}));
  EXPECT_FALSE(RemoveSignMessage(true, 0, localization));
  EXPECT_FALSE(RemoveSignMessage(false, 2, localization));  // cancelled: nothing
  EXPECT_EQ(RemoveSignMessage(true, 1, localization),
            (SArchiveOutputMessage{"Ошибка файла", "Не удается открыть файл"}));
  localization.SetLanguage("English");
  EXPECT_EQ(RemoveSignMessage(true, 1, localization)->text, "Cannot open file");
}

}  // namespace
}  // namespace tarvik
