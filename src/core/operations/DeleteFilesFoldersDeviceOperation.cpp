/*
 * Goes through the entries in order, announcing each one before and after, and leaves the deletion
 * itself to the device link, which gets this run's cancel event.
 */
#include "core/operations/DeleteFilesFoldersDeviceOperation.h"

#include "core/devicelink/FileInfo.h"
#include "core/devicelink/ModBusHelper.h"

namespace tarvik {

CDeleteFilesFoldersDeviceOperation::CDeleteFilesFoldersDeviceOperation(CModBusHelper& link, std::uint8_t address,
                                                                       std::vector<CFileFolderInfo> entries)
    : m_link(link), m_address(address), m_entries(std::move(entries)) {}

int CDeleteFilesFoldersDeviceOperation::Work() {
  if (IsCancelled()) return 0;
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const CFileFolderInfo& entry = m_entries[i];
    const int index = static_cast<int>(i);
    ItemStarting().Notify(index, index);
    Report().BeginItem(entry.findData.name);
    const bool parent = entry.kind == CFileFolderInfo::kParent || entry.findData.name == "." ||
                        entry.findData.name == ".." || entry.path.empty();
    // A skipped entry still gets both notifications, so the indexes told to listeners have no
    // gaps.
    if (!parent) {
      const bool folder = (entry.findData.attributes & SFileInfo::kDirectory) != 0;
      m_link.DeleteItem(m_address, entry.path, folder, true, GetCancelEvent());
    }
    ItemFinished().Notify(index, index);
    // Looked at after the finish notice: a cancel during the last entry gives 0 although no entry
    // is left.
    if (IsCancelled()) return 0;
  }
  return 1;
}

}  // namespace tarvik
