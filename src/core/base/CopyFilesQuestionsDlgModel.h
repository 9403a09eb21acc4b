#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/base/FileExistsQuestion.h"
#include "core/base/StringId.h"

namespace tarvik {

class CLocalization;

// The question about a target file that already exists, without its widgets:
// texts, which buttons show, where they go and what each answers. The copy
// from the card offers every button; the signature removal offers no Append
// pair.
class CCopyFilesQuestionsDlgModel {
 public:
  // One button of the question, in the order of the dialog.
  struct SButton {
    std::string_view objectName;
    SStringId text;
    // The pair (or Cancel) it belongs to, as IFileExistsQuestion::EButtons.
    unsigned group;
    // What pressing it answers (IFileExistsQuestion::EAnswer).
    int answer;
  };
  static constexpr std::size_t kButtonCount = 7;

  // Where a button goes (pixels in the dialog); hidden buttons have no place.
  struct SPlace {
    bool visible = false;
    int x = 0;
    int y = 0;
    bool operator==(const SPlace&) const = default;
  };

  // Append, Append all, Rewrite, Rewrite all, Skip, Skip all, Cancel.
  static std::span<const SButton, kButtonCount> Buttons();

  // "Копирование".
  static std::string Caption(const CLocalization& localization);
  // "Файл \"NAME\" уже существует. Выберите действие, которое необходимо применить."
  static std::string Message(const CLocalization& localization, std::string_view fileName);

  static bool IsVisible(const SButton& button, unsigned visibleGroups) { return (visibleGroups & button.group) != 0; }

  // The buttons' places, in the order of Buttons(), for buttons of
  // `width` × `height` below a message label at (`labelLeft`, `labelTop`)
  // that is `labelHeight` high. The first row starts at the label's left edge
  // 20 pixels below it; each visible pair takes two places 5 apart and the
  // next pair starts 10 after it. A row that holds four buttons after the
  // Rewrite pair, or four or more after the Skip pair, ends there and the
  // next one starts h + 5 lower. Cancel takes the next place.
  static std::array<SPlace, kButtonCount> Layout(unsigned visibleGroups, int width, int height, int labelLeft,
                                                 int labelTop, int labelHeight);

  // The answer of a question closed without a button (Escape, the close
  // box): the same as Cancel.
  static constexpr int kClosedAnswer = IFileExistsQuestion::kCancel;
};

}  // namespace tarvik
