#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/FileFolderInfo.h"

namespace tarvik {

// The entries of a local folder as the local panel shows them.
struct SLocalListing {
  // The folder listed, ending with "/": the one asked for, or the nearest
  // folder above it that could be read when it was denied.
  std::string folder;
  // Files first, then folders, in the order the system returned them (the
  // panel sorts them): kind 1 for a file, 2 for a folder, 0 for "..", each
  // with its name, mode, creation (status change) time, size for a file and
  // `path` = folder + name. "." is left out, and so is ".." in "/".
  std::vector<CFileFolderInfo> rows;
  // The row to select: the folder we came up from; empty for the first row.
  std::string selectName;
  // False when the folder could not be read (the rows are then empty).
  bool readable = false;
};

// Lists the folder `path` leads to (see LocalPanelFolder): a folder whose
// access is denied is replaced by its parent, and so on up to "/".
SLocalListing ListLocalFolder(std::string_view path);

}  // namespace tarvik
