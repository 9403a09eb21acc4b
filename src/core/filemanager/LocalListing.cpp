/*
 * Reads a local folder into panel rows. ListLocalFolder resolves the path, opens the folder or
 * climbs until one grants access, then has EntryRow examine each entry. An entry that cannot be
 * examined is left out, and folders are gathered aside so that they follow the files.
 */
#include "core/filemanager/LocalListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "core/filemanager/PanelFolder.h"

namespace tarvik {

namespace {

// Lets a unique_ptr own the open directory, so it is closed on return and when reset replaces it.
struct SDirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + static_cast<std::int64_t>(t.tv_nsec);
}

// The row of one entry; a link is shown as what it points to, a link that
// points nowhere as a file of its own, and either is marked as a link.
bool EntryRow(const std::string& folder, const std::string& name, CFileFolderInfo& row) {
  // Plain joining works because `folder` ends with "/".
  row.path = folder + name;
  struct stat st {};
  if (::lstat(row.path.c_str(), &st) != 0) return false;
  row.link = S_ISLNK(st.st_mode) && name != "..";
  // The result is ignored on purpose: for a link that points nowhere the call fails and `st` keeps
  // what lstat found, so the row becomes a file with the link's own size and times.
  if (row.link) ::stat(row.path.c_str(), &st);
  row.findData.name = name;
  row.findData.attributes = static_cast<std::uint32_t>(st.st_mode);
  row.findData.creationTime = Nanoseconds(st.st_ctim);
  row.findData.lastAccessTime = Nanoseconds(st.st_atim);
  row.findData.lastWriteTime = Nanoseconds(st.st_mtim);
  if (name == "..") {
    row.kind = CFileFolderInfo::kParent;
  } else if (S_ISDIR(st.st_mode)) {
    row.kind = CFileFolderInfo::kFolder;
  } else {
    row.kind = CFileFolderInfo::kFile;
    row.size = static_cast<std::uint64_t>(st.st_size);
  }
  row.findData.size = row.size;
  return true;
}

// The folder above `folder` ("/a/b/" gives "/a/"); "/" has none.
bool ParentFolder(std::string& folder) {
  if (folder == "/") return false;
  folder = LocalPanelFolder(folder + "..").folder;
  return true;
}

}  // namespace

SLocalListing ListLocalFolder(std::string_view path) {
  SPanelFolder start = LocalPanelFolder(path);
  SLocalListing listing;
  listing.folder = std::move(start.folder);
  listing.selectName = std::move(start.selectName);

  std::unique_ptr<DIR, SDirCloser> dir;
  for (;;) {
    dir.reset(::opendir(listing.folder.c_str()));
    if (dir) break;
    // errno is read straight after opendir, before another call can change it. Only a denial
    // climbs; a folder that does not exist returns at once, with `readable` still false.
    const bool denied = errno == EACCES || errno == EPERM;
    if (!denied || !ParentFolder(listing.folder)) return listing;
    // The name to select belonged to the folder asked for, and means nothing in the one above it.
    listing.selectName.clear();
  }
  listing.readable = true;

  std::vector<CFileFolderInfo> folders;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || (name == ".." && listing.folder == "/")) continue;
    CFileFolderInfo row;
    if (!EntryRow(listing.folder, name, row)) continue;
    (row.kind == CFileFolderInfo::kFile ? listing.rows : folders).push_back(std::move(row));
  }
  for (CFileFolderInfo& row : folders) listing.rows.push_back(std::move(row));
  return listing;
}

}  // namespace tarvik
