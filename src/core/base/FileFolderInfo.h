#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/FindData.h"

namespace tarvik {

// A local or card file or folder as the file manager lists it and as the
// archive operations receive their input. The operations open `path` and
// derive dates and output names from `findData.name`.
class CFileFolderInfo {
 public:
  enum EKind : std::int32_t { kParent = 0, kFile = 1, kFolder = 2 };

  SFindData findData;
  std::int32_t kind = kFile;
  std::string path;
  std::uint64_t size = 0;  // 0 for folders
  // A local symbolic link, listed as what it points to (a folder can be
  // opened through it) and deleted as the link it is.
  bool link = false;

  // The entry for a local path, from the file system; empty when it does not exist.
  static std::optional<CFileFolderInfo> FromLocalPath(const std::filesystem::path& path);

  // A file whose name ends in ".csv" in any letter case.
  bool IsArchiveFile() const;
};

// The sizes of files at their paths as they are now, in list order (0 for one
// that cannot be measured), and their sum: what a run that reads the files
// counts its progress in.
struct SMeasuredFiles {
  std::vector<std::uint64_t> sizes;
  std::uint64_t total = 0;
};
SMeasuredFiles MeasureFiles(const std::vector<const CFileFolderInfo*>& files);

}  // namespace tarvik
