#pragma once

#include <array>
#include <cstddef>

#include "core/base/StringId.h"

namespace tarvik {

// The file manager's command buttons, in toolbar order.
enum class EFileManagerButton : int {
  kRefresh = 0,
  kCopy,
  kDelete,
  kCreateFolder,
  kCheckSign,
  kRemoveSign,
  kMerge,
  kThreeExtremes,
  kSelectByRange,
};
inline constexpr std::size_t kFileManagerButtonCount = 9;

struct SFileManagerButton {
  EFileManagerButton button;
  const char* name;  // the button's object name
  SStringId text;    // its text, which is also its tooltip
};
const std::array<SFileManagerButton, kFileManagerButtonCount>& FileManagerButtons();

// Which buttons are enabled, as the focus and the local selection move.
// All are enabled at first; Refresh and Delete always are.
class CFileManagerToolbar {
 public:
  // The local panel got the focus with `selected` rows selected, of which
  // `archiveFiles` are CSV files: Copy off, Create on, and the archive rule.
  void LocalFocused(std::size_t selected, std::size_t archiveFiles);
  // The local selection changed: the archive rule. With only CSV files
  // selected, Merge needs two of them and the other four archive commands
  // one; any other row among the selected turns all five off.
  void LocalSelectionChanged(std::size_t selected, std::size_t archiveFiles);
  // The card panel got the focus: Copy on, Create and the five archive
  // commands off.
  void CardFocused();

  bool IsEnabled(EFileManagerButton button) const { return m_enabled[static_cast<std::size_t>(button)]; }

 private:
  void Set(EFileManagerButton button, bool on) { m_enabled[static_cast<std::size_t>(button)] = on; }

  std::array<bool, kFileManagerButtonCount> m_enabled{true, true, true, true, true, true, true, true, true};
};

}  // namespace tarvik
