#include "core/operations/DeleteFilesFoldersOperation.h"

#include "core/base/LocalFolders.h"

namespace tarvik {

CDeleteFilesFoldersOperation::CDeleteFilesFoldersOperation(std::vector<CFileFolderInfo> entries)
    : m_entries(std::move(entries)) {}

int CDeleteFilesFoldersOperation::Work() {
  if (IsCancelled()) return 0;
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const CFileFolderInfo& entry = m_entries[i];
    const int index = static_cast<int>(i);
    ItemStarting().Notify(index, index);
    Report().BeginItem(entry.findData.name);
    const bool parent = entry.kind == CFileFolderInfo::kParent || entry.findData.name == "." ||
                        entry.findData.name == ".." || entry.path.empty();
    if (parent) {
      // Never the folder above.
    } else {
      // What the entry is now decides, not what the listing saw: a link is
      // removed as a link.
      DeleteLocalEntry(entry.path);
    }
    ItemFinished().Notify(index, index);
    if (IsCancelled()) return 0;
  }
  return 1;
}

}  // namespace tarvik
