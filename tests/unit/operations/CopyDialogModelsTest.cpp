/*
 * Checks the text and numbers behind two dialogs without opening a window. The copy dialog model
 * is driven as a running copy would drive it: ticks while files are gathered, then the known
 * total, then ticks with byte counts, and its label and bars are read back after each stage. The
 * file access box is checked through static calls alone, so it needs no model or state beyond a
 * localization.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/base/Localization.h"
#include "core/operations/CopyFilesDialogModel.h"
#include "core/operations/FileAccessQuestionBox.h"

using namespace tarvik;

namespace {

constexpr std::uint64_t kGiB = 1ull << 30;

// The four counts share one type, so a swapped pair still compiles: the current file's pair comes
// first, the whole copy's second, and done precedes size in both.
SProgressSnapshot Progress(std::string name, std::uint64_t itemDone, std::uint64_t itemSize, std::uint64_t done,
                           std::uint64_t total) {
  SProgressSnapshot p;
  p.unit = EProgressUnit::kBytes;
  p.itemName = std::move(name);
  p.itemDone = itemDone;
  p.itemSize = itemSize;
  p.done = done;
  p.total = total;
  return p;
}

}  // namespace

// The expected shift is the smallest that brings the count below 2^31. For 5 GiB, one shift leaves
// 2.5 GiB, still too large, and two leave 1.25 GiB. A full 64-bit count needs 33 to get down to 31
// bits.
TEST(CopyFilesDialogModel, ProgressShift) {
  const struct {
    std::uint64_t count;
    unsigned shift;
  } cases[] = {
      {0, 0},          {0x7FFFFFFF, 0},  {0x80000000, 1},  // upper half 0, lower half at 2^31
      {0xFFFFFFFF, 1}, {0x100000000, 2}, {5 * kGiB, 2},   {0x123456789ABC, 14}, {~0ull, 33},
  };
  for (const auto& c : cases) {
    const unsigned shift = CCopyFilesDialogModel::ProgressShift(c.count);
    EXPECT_EQ(shift, c.shift) << std::hex << c.count;
    EXPECT_LT(c.count >> shift, 0x80000000ull) << std::hex << c.count;
  }
}

TEST(CopyFilesDialogModel, GatheringThenCopying) {
  const CLocalization localization;
  CCopyFilesDialogModel model(localization);
  EXPECT_EQ(model.Caption(), "Копирование");
  EXPECT_EQ(model.CancelText(), "Отмена");
  EXPECT_EQ(model.Label(), "Подождите, собирается информация о файлах...");
  EXPECT_FALSE(model.Started());

  // While the files are gathered only the marquee moves.
  model.OnTick(Progress("", 0, 0, 0, 0));
  model.OnTick(Progress("", 0, 0, 0, 0));
  EXPECT_EQ(model.MarqueeSteps(), 2);
  EXPECT_EQ(model.Label(), "Подождите, собирается информация о файлах...");

  model.OnTotalKnown(3000);
  EXPECT_TRUE(model.Started());
  // SBar holds the maximum first, then the position. 3000 is below 2^31, so the bar carries the
  // plain byte count.
  EXPECT_EQ(model.TotalBar(), (CCopyFilesDialogModel::SBar{3000, 0}));

  model.OnTick(Progress("\\2024\\05\\2024_05_01.csv", 400, 1000, 1400, 3000));
  EXPECT_EQ(model.Label(), "Копируется файл \"\\2024\\05\\2024_05_01.csv\"");
  EXPECT_EQ(model.FileBar(), (CCopyFilesDialogModel::SBar{1000, 400}));
  EXPECT_EQ(model.TotalBar(), (CCopyFilesDialogModel::SBar{3000, 1400}));
  // Still 2: a tick after the total is known no longer moves the marquee.
  EXPECT_EQ(model.MarqueeSteps(), 2);
}

// Files larger than 4 GiB: both bars still move in proportion.
TEST(CopyFilesDialogModel, CopiesBeyondFourGigabytes) {
  const CLocalization localization;
  CCopyFilesDialogModel model(localization);
  model.OnTotalKnown(10 * kGiB);
  // 10 GiB takes 34 bits, so three are dropped, leaving a maximum of 1.25 GiB.
  EXPECT_EQ(model.TotalShift(), 3u);
  model.OnTick(Progress("big.bin", 3 * kGiB, 6 * kGiB, 7 * kGiB, 10 * kGiB));

  const auto& file = model.FileBar();
  const auto& total = model.TotalBar();
  EXPECT_LT(file.maximum, 0x80000000u);
  EXPECT_LT(total.maximum, 0x80000000u);
  // Cross-multiplied to avoid rounding, and in 64 bits because 1.25 GiB times 7 would overflow 32.
  EXPECT_EQ(file.position * 2ull, file.maximum);            // half of the file
  EXPECT_EQ(total.position * 10ull, total.maximum * 7ull);  // 7 of 10
}

TEST(FileAccessQuestionBox, TextsAndAnswers) {
  const CLocalization localization;
  EXPECT_EQ(CFileAccessQuestionBox::Caption(localization), "Ошибка файла");
  EXPECT_EQ(CFileAccessQuestionBox::Message(localization, "/tmp/t/a.csv", IFileAccessQuestion::kSharingViolation),
            "Невозможно получить доступ к файлу \"/tmp/t/a.csv\". Убедитесь, что файл не занят другим приложением и "
            "повторите попытку.");
  EXPECT_EQ(CFileAccessQuestionBox::Message(localization, "/tmp/t/a.csv", IFileAccessQuestion::kAccessDenied),
            "Невозможно получить доступ к файлу \"/tmp/t/a.csv\". Убедитесь, что разрешен доступ к файлу и папке и "
            "повторите попытку.");

  using B = CFileAccessQuestionBox::EButton;
  const auto buttons = CFileAccessQuestionBox::Buttons();
  // Must stop the test on failure, since the loop below indexes the three expected rows by this
  // size.
  ASSERT_EQ(buttons.size(), 3u);
  const struct {
    B button;
    int answer;
  } expected[] = {{B::kAbort, IFileAccessQuestion::kAbort},
                  {B::kRetry, IFileAccessQuestion::kRetry},
                  {B::kIgnore, IFileAccessQuestion::kIgnore}};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i], expected[i].button);
    EXPECT_EQ(CFileAccessQuestionBox::Answer(buttons[i]), expected[i].answer);
  }
  // Closing the box without choosing a button counts as Ignore.
  EXPECT_EQ(CFileAccessQuestionBox::kClosedAnswer, IFileAccessQuestion::kIgnore);
}
