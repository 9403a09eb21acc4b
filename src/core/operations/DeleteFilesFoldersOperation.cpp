#include "core/operations/DeleteFilesFoldersOperation.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace tarvik {

namespace {

struct SDirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Deletes what the folder holds, depth first, then the folder. A folder
// that cannot be read is left as it is; what cannot be deleted stays.
void DeleteTree(const std::string& folder) {
  {
    std::unique_ptr<DIR, SDirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "/" + name;
      struct stat st {};
      if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        DeleteTree(path);
      } else {
        ::unlink(path.c_str());
      }
    }
  }
  ::rmdir(folder.c_str());
}

}  // namespace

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
    } else if (entry.kind == CFileFolderInfo::kFolder) {
      DeleteTree(entry.path);
    } else {
      ::unlink(entry.path.c_str());
    }
    ItemFinished().Notify(index, index);
    if (IsCancelled()) return 0;
  }
  return 1;
}

}  // namespace tarvik
