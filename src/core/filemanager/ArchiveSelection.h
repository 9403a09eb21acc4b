#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/base/FileFolderInfo.h"

namespace tarvik {

// The archive files among the rows selected in the local panel: the input
// of the signature check and removal, the merge, the three extremes and the
// selection by range. `selected` holds row indices in any order; rows are
// taken in list order.

// A file whose extension, upper-cased, is "CSV".
bool IsArchiveRow(const CFileFolderInfo& row);

// How many rows are selected and how many of them are archive files.
struct SArchiveSelection {
  std::size_t selected = 0;
  std::size_t archiveFiles = 0;
};
SArchiveSelection CountArchiveSelection(const std::vector<CFileFolderInfo>& rows,
                                        const std::vector<std::size_t>& selected);

// Copies of the selected archive files in list order, each with `path` =
// folder + name.
std::vector<CFileFolderInfo> SelectedArchiveFiles(const std::vector<CFileFolderInfo>& rows,
                                                  const std::vector<std::size_t>& selected, std::string_view folder);

}  // namespace tarvik
