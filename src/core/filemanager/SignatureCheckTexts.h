#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive/SignCheckResult.h"
#include "core/archive/SignatureKey.h"
#include "core/base/DialogUnits.h"
#include "core/base/StringId.h"

namespace tarvik {

class CLocalization;

// The signature check of the file manager: a dialog asks for the key, the
// check runs behind the busy dialog, and a second dialog lists each file
// with what its check found.

// The key dialog: the caption, the key's label, OK and Cancel; its key field
// follows the key-field rules of the archiving page (a password field of at
// most 32 characters, letters in upper case) and "..." loads a key file.
inline constexpr SDialogUnits kCheckInputDlgSize{236, 51};
struct SCheckInputTexts {
  std::string caption;  // "Проверка цифровой подписи"
  std::string keyLabel; // "Ключ"
  std::string ok;
  std::string cancel;
};
SCheckInputTexts CheckInputTexts(const CLocalization& localization);

// The key the check runs with, from the text OK took: none when the text
// gives no key (an empty field), and the command then ends without a word.
std::optional<TSignatureKey> CheckKeyFromText(std::string_view text);

// The result dialog: the caption, one OK, and a list with grid lines and
// rows 20 pixels high (at 96 dots per inch) in two left-aligned columns.
inline constexpr SDialogUnits kCheckOutputDlgSize{375, 200};
inline constexpr int kCheckResultRowHeight = 20;
struct SCheckOutputTexts {
  std::string caption;  // "Проверка цифровой подписи"
  std::string ok;
};
SCheckOutputTexts CheckOutputTexts(const CLocalization& localization);

struct SCheckResultColumn {
  SStringId title;
  int width;  // pixels at 96 dots per inch, for the classic dialog font
};
// "Файл" 300 wide, then "Архивация" 200 wide.
const std::array<SCheckResultColumn, 2>& CheckResultColumns();

// What a status says; empty for a status the check does not give.
std::string CheckStatusText(const CLocalization& localization, std::int32_t status);

// One row of the result list: the file's path and its status text.
struct SCheckResultRow {
  std::string path;
  std::string status;
  bool operator==(const SCheckResultRow&) const = default;
};

// The order the list keeps its rows in: by path, ascending, letters compared
// without regard to case (Latin and Cyrillic), then byte by byte. Negative
// when `a` goes first.
int CompareCheckResultPaths(std::string_view a, std::string_view b);

// The rows for a check's results, in the list's order; results of one path
// keep the order the check gave them in.
std::vector<SCheckResultRow> CheckResultRows(const std::vector<SSignCheckResult>& results,
                                             const CLocalization& localization);

}  // namespace tarvik
