#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/base/FileAccessQuestion.h"

namespace tarvik {

class CLocalization;

// The message box a copy shows when a local file cannot be opened because
// another program holds it or access is denied: the error icon, caption
// "Ошибка файла", a text naming the local path, and the toolkit's own Abort,
// Retry and Ignore buttons (the program has no texts of its own for them).
// Abort stops the copy, Retry opens the file again (and asks again if that
// fails), Ignore skips the file.
class CFileAccessQuestionBox {
 public:
  enum class EButton { kAbort, kRetry, kIgnore };

  static std::string Caption(const CLocalization& localization);
  // "Невозможно получить доступ к файлу \"PATH\". Убедитесь, что файл не занят
  // другим приложением и повторите попытку." for a file held by another
  // program; the access-denied text for a denial.
  // A failed write names the system's reason (`systemError`, an errno); a
  // local file taken by another card file says so.
  static std::string Message(const CLocalization& localization, std::string_view localPath,
                             IFileAccessQuestion::EProblem problem, int systemError = 0);
  // The buttons in the order the box shows them.
  static std::span<const EButton, 3> Buttons();
  // What a button answers (IFileAccessQuestion::EAnswer).
  static int Answer(EButton button);
  // The box closed without a button (it offers no way to, but a window
  // system may): the file is skipped, as Ignore does.
  static constexpr int kClosedAnswer = IFileAccessQuestion::kIgnore;
};

}  // namespace tarvik
