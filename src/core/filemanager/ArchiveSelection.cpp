/*
 * Narrows a selection in the local panel to its CSV files, either as counts or as row copies. Both
 * routes pass the indices through InListOrder first, so repeated or out-of-range ones are neither
 * counted nor copied.
 */
#include "core/filemanager/ArchiveSelection.h"

#include <algorithm>

#include "core/filemanager/FileRowTexts.h"

namespace tarvik {

namespace {

// The selected indices that name rows, in list order, each once.
std::vector<std::size_t> InListOrder(const std::vector<CFileFolderInfo>& rows, std::vector<std::size_t> selected) {
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  // Sorting has put the indices past the end last, so one cut drops them: with 3 rows, {5, 1, 1,
  // 0} becomes {0, 1, 5} and then {0, 1}.
  selected.erase(std::find_if(selected.begin(), selected.end(), [&](std::size_t i) { return i >= rows.size(); }),
                 selected.end());
  return selected;
}

}  // namespace

bool IsArchiveRow(const CFileFolderInfo& row) {
  if (row.kind != CFileFolderInfo::kFile) return false;
  std::string extension = SplitFileName(row.findData.name).extension;
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return extension == "CSV";
}

SArchiveSelection CountArchiveSelection(const std::vector<CFileFolderInfo>& rows,
                                        const std::vector<std::size_t>& selected) {
  SArchiveSelection count;
  for (std::size_t i : InListOrder(rows, selected)) {
    ++count.selected;
    if (IsArchiveRow(rows[i])) ++count.archiveFiles;
  }
  return count;
}

std::vector<CFileFolderInfo> SelectedArchiveFiles(const std::vector<CFileFolderInfo>& rows,
                                                  const std::vector<std::size_t>& selected, std::string_view folder) {
  std::vector<CFileFolderInfo> files;
  for (std::size_t i : InListOrder(rows, selected)) {
    if (!IsArchiveRow(rows[i])) continue;
    files.push_back(rows[i]);
    // The two are joined without a separator, so `folder` must already end with one.
    files.back().path = std::string(folder) + rows[i].findData.name;
  }
  return files;
}

}  // namespace tarvik
