/*
 * Turns stat results into list entries and sizes. FromLocalPath takes a snapshot of one path,
 * while MeasureFiles calls stat again on the stored path, so its sizes can differ from those in
 * the entries. Since stat follows symbolic links, a link is described by its target.
 */
#include "core/base/FileFolderInfo.h"

#include <sys/stat.h>

namespace tarvik {

namespace {

std::int64_t Nanoseconds(const timespec& t) {
  // The cast comes before the multiplication so that the product is computed in 64 bits whatever
  // the width of time_t.
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + static_cast<std::int64_t>(t.tv_nsec);
}

}  // namespace

std::optional<CFileFolderInfo> CFileFolderInfo::FromLocalPath(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  CFileFolderInfo info;
  info.findData.attributes = static_cast<std::uint32_t>(st.st_mode);
  // st_ctim is the inode's last status change, so a chmod moves this value too.
  info.findData.creationTime = Nanoseconds(st.st_ctim);
  info.findData.lastAccessTime = Nanoseconds(st.st_atim);
  info.findData.lastWriteTime = Nanoseconds(st.st_mtim);
  info.findData.name = path.filename().native();
  info.kind = S_ISDIR(st.st_mode) ? kFolder : kFile;
  info.size = info.kind == kFile ? static_cast<std::uint64_t>(st.st_size) : 0;
  info.findData.size = info.size;
  info.path = path.native();
  return info;
}

bool CFileFolderInfo::IsArchiveFile() const {
  if (kind != kFile) return false;
  const std::string& name = findData.name;
  // Exactly four characters pass, so a file named just ".csv" counts as well.
  if (name.size() < 4) return false;
  const std::string_view ext(name.data() + name.size() - 4, 4);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return ext[0] == '.' && lower(ext[1]) == 'c' && lower(ext[2]) == 's' && lower(ext[3]) == 'v';
}

SMeasuredFiles MeasureFiles(const std::vector<const CFileFolderInfo*>& files) {
  SMeasuredFiles measured;
  measured.sizes.reserve(files.size());
  for (const CFileFolderInfo* file : files) {
    struct stat st {};
    const bool regular = ::stat(file->path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const std::uint64_t size = regular ? static_cast<std::uint64_t>(st.st_size) : 0;
    // Pushed even when stat fails, which keeps sizes[i] matched to files[i].
    measured.sizes.push_back(size);
    measured.total += size;
  }
  return measured;
}

}  // namespace tarvik
