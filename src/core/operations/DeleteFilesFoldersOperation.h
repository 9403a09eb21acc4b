#pragma once

#include <string>
#include <vector>

#include "core/base/FileFolderInfo.h"
#include "core/base/LongRunOperation.h"

namespace tarvik {

// Deletes local files and folder trees: the file manager's Delete on its
// local panel. Each entry is taken at its `path`: a file is deleted, a
// folder with everything in it (depth first), ".." never. What cannot be
// deleted (a file in a folder the user may not write, ...) stays, with the
// folders that hold it; nothing is reported. A link is deleted itself, never
// what it points to. Cancelling stops after the entry in progress.
//
// Each entry is told through ItemStarting and ItemFinished (its index as
// both item and index) and is the progress report's item by name.
class CDeleteFilesFoldersOperation : public CLongRunOperation {
 public:
  explicit CDeleteFilesFoldersOperation(std::vector<CFileFolderInfo> entries);

  const std::vector<CFileFolderInfo>& Entries() const { return m_entries; }

 protected:
  // 0 when cancelled before or between entries, else 1.
  int Work() override;

 private:
  std::vector<CFileFolderInfo> m_entries;
};

}  // namespace tarvik
