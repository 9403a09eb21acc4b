#pragma once

#include <cstdint>
#include <vector>

#include "core/base/FileFolderInfo.h"
#include "core/base/LongRunOperation.h"

namespace tarvik {

class CModBusHelper;

// Deletes files and folder trees on the memory card: the file manager's
// Delete on its card panel. Each entry is deleted at its card `path` (the
// card folder shown plus its name) with the device lock held, a folder with
// its content first (the link stops inside a folder at the first entry it
// cannot delete, and the folder stays). A failed entry does not stop the
// run: the next one is tried; the link reports the failure as it reports
// any. ".." is never deleted. Cancelling ends the entry in progress at once
// (the link's exchange is cancelled) and the run with it.
//
// Each entry is told through ItemStarting and ItemFinished (its index as
// both item and index) and is the progress report's item by name.
class CDeleteFilesFoldersDeviceOperation : public CLongRunDeviceOperation {
 public:
  CDeleteFilesFoldersDeviceOperation(CModBusHelper& link, std::uint8_t address, std::vector<CFileFolderInfo> entries);

  const std::vector<CFileFolderInfo>& Entries() const { return m_entries; }

 protected:
  // 0 when cancelled, else 1 (also when entries could not be deleted).
  int Work() override;

 private:
  CModBusHelper& m_link;
  std::uint8_t m_address;
  std::vector<CFileFolderInfo> m_entries;
};

}  // namespace tarvik
