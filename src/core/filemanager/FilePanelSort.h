#pragma once

#include <cstdint>
#include <vector>

#include "core/base/FileFolderInfo.h"
#include "core/filemanager/FilePanelColumns.h"

namespace tarvik {

// How a file panel sorts its rows: one key (name, extension, size or
// creation date) and a direction, as a header click sets them.
class CFilePanelSort {
 public:
  static constexpr std::uint32_t kByName = 1u << 0;
  static constexpr std::uint32_t kByExtension = 1u << 1;
  static constexpr std::uint32_t kBySize = 1u << 2;
  static constexpr std::uint32_t kByDate = 1u << 3;
  static constexpr std::uint32_t kDescending = 1u << 31;

  // By name, ascending.
  CFilePanelSort() = default;
  explicit CFilePanelSort(std::uint32_t state) : m_state(state) {}

  // The key bits and the direction bit.
  std::uint32_t State() const { return m_state; }
  bool Descending() const { return (m_state & kDescending) != 0; }

  // A click on a column header: the column of the current key turns the
  // direction round, another column sorts by its key ascending. The image
  // column does not sort: false, and nothing changes.
  bool ClickColumn(EFilePanelColumn column);

  // Which row goes first: negative `a`, positive `b`. ".." goes before every
  // other row and folders before files, in either direction. Files go by
  // the key (names and extensions without regard to letter case), turned
  // round when descending; two files of the same size are never equal, the
  // one compared first goes first. Folders go by name ascending for the
  // name, extension and size keys, turned round only for the name key, and
  // by date for the date key, turned round when descending.
  int Compare(const CFileFolderInfo& a, const CFileFolderInfo& b) const;

  // Sorts rows as Compare orders them; rows that only the tie rule for
  // sizes tells apart keep their order.
  void Sort(std::vector<CFileFolderInfo>& rows) const;

 private:
  // Compare without the tie rule: 0 for rows that are equal under the key.
  int Order(const CFileFolderInfo& a, const CFileFolderInfo& b) const;
  std::uint32_t Key() const;

  std::uint32_t m_state = kByName;
};

}  // namespace tarvik
