/*
 * Turns a local file problem into the caption, text and buttons of a message box, and the pressed
 * button into the answer a copy acts on. It holds no state and shows nothing itself; the texts
 * come from the localization passed in.
 */
#include "core/operations/FileAccessQuestionBox.h"

#include <cerrno>
#include <cstring>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

std::string CFileAccessQuestionBox::Caption(const CLocalization& localization) {
  return localization.GetString(IDS_FILE_ERROR);
}

std::string CFileAccessQuestionBox::Message(const CLocalization& localization, std::string_view localPath,
                                            IFileAccessQuestion::EProblem problem, int systemError) {
  switch (problem) {
    case IFileAccessQuestion::kSharingViolation:
      return FormatText(localization.GetString(IDS_FILE_SHARING_ERROR), localPath);
    case IFileAccessQuestion::kWriteFailed:
      // An errno of 0 would be described as success, so a failure without a code is worded as EIO.
      return FormatText(localization.GetString(IDS_FILE_WRITE_FAILED), localPath,
                        std::string(std::strerror(systemError != 0 ? systemError : EIO)));
    case IFileAccessQuestion::kNameTaken:
      return FormatText(localization.GetString(IDS_FILE_NAME_TAKEN), localPath);
    // Leaves the switch for the access-denied text, which also serves a value outside the
    // enumeration.
    case IFileAccessQuestion::kAccessDenied:
      break;
  }
  return FormatText(localization.GetString(IDS_FILE_ACCESS_DENIED), localPath);
}

std::span<const CFileAccessQuestionBox::EButton, 3> CFileAccessQuestionBox::Buttons() {
  // Static, because the returned span only points at the array.
  static constexpr EButton kButtons[] = {EButton::kAbort, EButton::kRetry, EButton::kIgnore};
  return std::span<const EButton, 3>(kButtons);
}

int CFileAccessQuestionBox::Answer(EButton button) {
  switch (button) {
    case EButton::kAbort:
      return IFileAccessQuestion::kAbort;
    case EButton::kRetry:
      return IFileAccessQuestion::kRetry;
    case EButton::kIgnore:
      break;
  }
  return IFileAccessQuestion::kIgnore;
}

}  // namespace tarvik
