/*
 * Holds the fixed table of the five panel columns and the rule that a column takes the largest of
 * the three widths asked for.
 */
#include "core/filemanager/FilePanelColumns.h"

#include <algorithm>

#include "StringIds.h"

namespace tarvik {

const std::array<SFilePanelColumn, 5>& FilePanelColumns() {
  // Built once on the first call, so the returned reference stays valid afterwards.
  static const std::array<SFilePanelColumn, 5> kColumns{{
      {EFilePanelColumn::kImage, {"", 0}, 20},
      {EFilePanelColumn::kName, IDS_COLUMN_FILENAME, 150},
      {EFilePanelColumn::kExtension, IDS_COLUMN_EXTENSION, 60},
      {EFilePanelColumn::kSize, IDS_COLUMN_SIZE, 80},
      {EFilePanelColumn::kDate, IDS_COLUMN_CREATEDATE, 120},
  }};
  return kColumns;
}

int FilePanelColumnWidth(int displayWidth, int titleNeeds, int textNeeds) {
  return std::max({displayWidth, titleNeeds, textNeeds});
}

}  // namespace tarvik
