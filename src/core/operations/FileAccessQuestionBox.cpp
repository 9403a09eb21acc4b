#include "core/operations/FileAccessQuestionBox.h"

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

std::string CFileAccessQuestionBox::Caption(const CLocalization& localization) {
  return localization.GetString(IDS_FILE_ERROR);
}

std::string CFileAccessQuestionBox::Message(const CLocalization& localization, std::string_view localPath,
                                            IFileAccessQuestion::EProblem problem) {
  const SStringId text =
      problem == IFileAccessQuestion::kSharingViolation ? IDS_FILE_SHARING_ERROR : IDS_FILE_ACCESS_DENIED;
  return FormatText(localization.GetString(text), localPath);
}

std::span<const CFileAccessQuestionBox::EButton, 3> CFileAccessQuestionBox::Buttons() {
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
