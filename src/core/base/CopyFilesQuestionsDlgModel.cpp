/*
 * Keeps the question's buttons in one table and derives the rest from it: visibility from an
 * entry's group bit, position from its index. Layout relies on the table order, with the pairs at
 * indices 0 to 5 and Cancel at 6, so reordering the entries means changing Layout as well.
 */
#include "core/base/CopyFilesQuestionsDlgModel.h"

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

namespace {

using Q = IFileExistsQuestion;

constexpr CCopyFilesQuestionsDlgModel::SButton kButtons[] = {
    {"buttonAppend", IDS_APPEND, Q::kAppendButtons, Q::kAppend},
    {"buttonAppendAll", IDS_APPEND_ALL, Q::kAppendButtons, Q::kAppendAll},
    {"buttonRewrite", IDS_REWRITE, Q::kRewriteButtons, Q::kRewrite},
    {"buttonRewriteAll", IDS_REWRITE_ALL, Q::kRewriteButtons, Q::kRewriteAll},
    {"buttonSkip", IDS_SKIP, Q::kSkipButtons, Q::kSkip},
    {"buttonSkipAll", IDS_SKIP_ALL, Q::kSkipButtons, Q::kSkipAll},
    {"buttonCancel", IDS_CANCEL, Q::kCancelButton, Q::kCancel},
};

}  // namespace

std::span<const CCopyFilesQuestionsDlgModel::SButton, CCopyFilesQuestionsDlgModel::kButtonCount>
CCopyFilesQuestionsDlgModel::Buttons() {
  return std::span<const SButton, kButtonCount>(kButtons);
}

std::string CCopyFilesQuestionsDlgModel::Caption(const CLocalization& localization) {
  return localization.GetString(IDS_COPY_ACTION);
}

std::string CCopyFilesQuestionsDlgModel::Message(const CLocalization& localization, std::string_view fileName) {
  return FormatText(localization.GetString(IDS_COPY_QUESTION), fileName);
}

std::array<CCopyFilesQuestionsDlgModel::SPlace, CCopyFilesQuestionsDlgModel::kButtonCount>
CCopyFilesQuestionsDlgModel::Layout(unsigned visibleGroups, int width, int height, int labelLeft, int labelTop,
                                    int labelHeight) {
  std::array<SPlace, kButtonCount> places{};
  int x = labelLeft;
  int y = labelTop + labelHeight + 20;
  int inRow = 0;
  auto newRow = [&] {
    x = labelLeft;
    y += height + 5;
    inRow = 0;
  };
  // The pairs: Append (0, 1), Rewrite (2, 3), Skip (4, 5).
  for (std::size_t first = 0; first < 6; first += 2) {
    if (IsVisible(kButtons[first], visibleGroups)) {
      // The first button of a pair decides for both. With width 80 and labelLeft 10, the pair
      // lands at x 10 and 95, and the next one starts at 180.
      places[first] = {true, x, y};
      places[first + 1] = {true, x + width + 5, y};
      x += 2 * width + 10;
      inRow += 2;
    }
    // With all groups visible, Append and Rewrite fill the first row, and Skip and Cancel share
    // the second. Without Append, Rewrite and Skip fill the first row and Cancel opens the second.
    if (first == 2 && inRow == 4) newRow();
    if (first == 4 && inRow >= 4) newRow();
  }
  if (IsVisible(kButtons[6], visibleGroups)) places[6] = {true, x, y};
  return places;
}

}  // namespace tarvik
