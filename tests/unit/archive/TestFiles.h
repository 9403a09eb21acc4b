#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/FileFolderInfo.h"

namespace tarvik::testing {

// Entries for a list of paths, as the file manager would hand them over.
class CFileList {
 public:
  explicit CFileList(const std::vector<std::filesystem::path>& paths) {
    for (const auto& p : paths) {
      CFileFolderInfo info;
      info.path = p.native();
      info.findData.name = p.filename().native();
      m_infos.push_back(info);
    }
    for (const auto& i : m_infos) m_list.push_back(&i);
  }
  const std::vector<const CFileFolderInfo*>& list() const { return m_list; }

 private:
  std::deque<CFileFolderInfo> m_infos;
  std::vector<const CFileFolderInfo*> m_list;
};

}  // namespace tarvik::testing
