#pragma once

#include <string>

#include "core/base/LongRunOperation.h"
#include "core/filemanager/FilePanelSort.h"
#include "core/filemanager/LocalListing.h"
#include "core/filemanager/MountedFileSystems.h"

namespace tarvik {

// Lists a local folder and reads the space of its file system, off the
// window's thread: a folder of many thousand entries, or one on a slow
// network share, takes its time. Cancelling has no effect on a listing
// under way; its result is then simply not used. The rows come sorted as
// the panel sorted when the listing began, so the window's thread only
// shows them.
class CLocalListingOperation : public CLongRunOperation {
 public:
  explicit CLocalListingOperation(std::string path, CFilePanelSort sort = {})
      : m_path(std::move(path)), m_sort(sort) {}

  // For the run's owner once Run has returned.
  SLocalListing& Listing() { return m_listing; }
  // The order the rows are in.
  const CFilePanelSort& SortedBy() const { return m_sort; }
  // Whether the space could be read, and the space.
  bool HasSpace() const { return m_hasSpace; }
  const SDiskSpace& Space() const { return m_space; }

 protected:
  int Work() override {
    m_listing = ListLocalFolder(m_path);
    m_sort.Sort(m_listing.rows);
    m_hasSpace = DiskSpace(m_listing.folder, m_space);
    return 1;
  }

 private:
  std::string m_path;
  CFilePanelSort m_sort;
  SLocalListing m_listing;
  SDiskSpace m_space;
  bool m_hasSpace = false;
};

}  // namespace tarvik
