#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "SimCardEntry.h"
#include "SimCardFaults.h"
#include "SimFaults.h"

namespace tarvik {

// The logger's file service (function 0x47) over a local folder that stands
// for the memory card: listing (sub-folders show "." and ".." first, entries
// in name order), reading in chunks, deleting files and empty folders, card
// status. Names are UTF-8 in the folder and the logger's code page on the
// wire. Without a folder there is no card. The card faults come from the
// fault switches at each request.
class CSimCardService {
 public:
  CSimCardService(std::filesystem::path card, const CSimFaults& faults);
  CSimCardService(const CSimCardService&) = delete;
  CSimCardService& operator=(const CSimCardService&) = delete;

  bool HaveCard() const { return !m_card.empty(); }
  // The data of the answer to a request (frame: address, function,
  // subfunction, byte count, data, CRC); empty with `exception` set refuses.
  std::vector<std::uint8_t> Answer(const std::vector<std::uint8_t>& frame, std::uint8_t& exception);
  // The card paths deleted so far, in order (UTF-8, as the wire named them).
  std::vector<std::string> DeletedPaths() const;

 private:
  // The local path of a card path from the wire; false for one that leaves
  // the card.
  bool CardPath(const std::string& wire, std::filesystem::path& local) const;
  bool ListFolder(const std::filesystem::path& folder, bool root);
  std::vector<std::uint8_t> EntryData(const SSimCardEntry& entry, std::size_t index,
                                      const SSimCardFaults& faults) const;
  // With folders cycling: lists `local` (not on the card, named like one of
  // them) as an empty folder; false for any other path.
  bool ListCycledFolder(const std::filesystem::path& local, const SSimCardFaults& faults);
  std::vector<std::uint8_t> ReadChunk(std::uint32_t offset, const SSimCardFaults& faults,
                                      std::uint8_t& exception) const;

  const std::filesystem::path m_card;
  const CSimFaults& m_faults;
  mutable std::mutex m_lock;
  std::vector<SSimCardEntry> m_listing;
  bool m_haveListing = false;
  std::filesystem::path m_openFile;
  std::vector<std::string> m_deleted;
};

}  // namespace tarvik
