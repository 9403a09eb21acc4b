#pragma once

#include <string>

namespace tarvik {

class CLocalization;

// The fixed texts of the archive processing dialogs and messages, in the
// active language.

// A channel as the processing dialogs name it: "Канал" and the channel
// number (index + 1), as in "Канал 3" for index 2.
std::string ArchiveChannelText(int channel, const CLocalization& localization);

// The channel selection dialog.
struct SSelectChanelsTexts {
  std::string caption;     // "Выберите каналы"
  std::string ok;          // "ОК"
  std::string cancel;      // "Отмена"
  std::string selectAll;   // "Выбрать все"
  std::string selectNone;  // "Снять все"
  std::string column;      // "Имя", the list's only column
};
SSelectChanelsTexts SelectChanelsTexts(const CLocalization& localization);

// The range dialog.
struct SRangeSelectTexts {
  std::string caption;  // "Выбор пределов"
  std::string warning;  // "Предупреждение", the first group
  std::string failure;  // "Авария", the second group
  std::string upper;    // "Верхняя граница:"
  std::string lower;    // "Нижняя граница:"
  std::string ok;
  std::string cancel;
};
SRangeSelectTexts RangeSelectTexts(const CLocalization& localization);

// A result dialog: its caption and its only button.
struct SResultDlgTexts {
  std::string caption;
  std::string ok;
};
SResultDlgTexts ThreeExtremesResultTexts(const CLocalization& localization);  // "Результаты 3 экстремумов"
SResultDlgTexts SelectByRangeResultTexts(const CLocalization& localization);  // "Результаты выбора по диапазону"

// A message box: its caption and its text.
struct SProcessingMessage {
  std::string caption;
  std::string text;

  friend bool operator==(const SProcessingMessage&, const SProcessingMessage&) = default;
};
// No valid line in any selected file (an error box): "Ошибка файла" /
// "Отсутствуют данные необходимого формата".
SProcessingMessage NoValuesOfCorrectFormatMessage(const CLocalization& localization);
// Select by range found no value in either range (a warning box):
// "Результаты выбора по диапазону" / "Значения в указанных диапазонах отсутствуют".
SProcessingMessage NoValuesWithinRangeMessage(const CLocalization& localization);

}  // namespace tarvik
