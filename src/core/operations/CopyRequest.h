#pragma once

#include <string>
#include <vector>

#include "core/base/FileFolderInfo.h"

namespace tarvik {

// What to copy from the memory card: items of one card folder (`source`,
// "\" separated, "\" for the root) into one local folder (`destination`).
// An empty selection stands for the whole card root. The names of the
// items are taken from `findData.name`.
struct SCopyRequest {
  std::vector<CFileFolderInfo> selection;
  std::string destination;
  std::string source = "\\";
};

}  // namespace tarvik
