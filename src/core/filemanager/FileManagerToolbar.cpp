/*
 * Supplies the fixed table of toolbar buttons and switches them as focus and selection change. The
 * enabled flags persist between calls, and each event sets only the buttons it governs.
 */
#include "core/filemanager/FileManagerToolbar.h"

#include "StringIds.h"

namespace tarvik {

using B = EFileManagerButton;

const std::array<SFileManagerButton, kFileManagerButtonCount>& FileManagerButtons() {
  static const std::array<SFileManagerButton, kFileManagerButtonCount> kButtons{{
      {B::kRefresh, "buttonRefresh", IDS_TOOLBAR_REFRESH},
      {B::kCopy, "buttonCopy", IDS_TOOLBAR_COPY},
      {B::kDelete, "buttonDelete", IDS_TOOLBAR_DELETE},
      {B::kCreateFolder, "buttonCreateFolder", IDS_CREATE_FOLDER},
      {B::kCheckSign, "buttonCheckSign", IDS_CHECK_SIGN},
      {B::kRemoveSign, "buttonRemoveSign", IDS_REMOVE_SIGN},
      {B::kMerge, "buttonMerge", IDS_MERGE_FILES},
      {B::kThreeExtremes, "buttonThreeExtremes", IDS_3_EXTREMUS},
      {B::kSelectByRange, "buttonSelectByRange", IDS_SELECT_BY},
  }};
  return kButtons;
}

void CFileManagerToolbar::LocalFocused(std::size_t selected, std::size_t archiveFiles) {
  Set(B::kCopy, false);
  Set(B::kCreateFolder, true);
  LocalSelectionChanged(selected, archiveFiles);
}

void CFileManagerToolbar::LocalSelectionChanged(std::size_t selected, std::size_t archiveFiles) {
  // An empty selection also passes this test (0 == 0), hence the minimum counts below. One CSV
  // file enables four commands, two add Merge, and 3 rows with 2 CSV files disable all five.
  const bool onlyArchives = selected == archiveFiles;
  const bool one = onlyArchives && archiveFiles >= 1;
  Set(B::kMerge, onlyArchives && archiveFiles >= 2);
  for (B button : {B::kCheckSign, B::kThreeExtremes, B::kSelectByRange, B::kRemoveSign}) Set(button, one);
}

void CFileManagerToolbar::CardFocused() {
  // LocalSelectionChanged does not touch Copy or Create, so only LocalFocused undoes these two.
  Set(B::kCopy, true);
  for (B button : {B::kCreateFolder, B::kCheckSign, B::kRemoveSign, B::kMerge, B::kThreeExtremes, B::kSelectByRange})
    Set(button, false);
}

}  // namespace tarvik
