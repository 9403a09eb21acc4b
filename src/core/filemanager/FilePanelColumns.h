#pragma once

#include <array>

#include "core/base/StringId.h"

namespace tarvik {

// The columns of both file panels, in display order: an image, then the
// four that sort.
enum class EFilePanelColumn : int { kImage = 0, kName, kExtension, kSize, kDate };

struct SFilePanelColumn {
  EFilePanelColumn column;
  SStringId title;  // no text for the image column
  int width;        // pixels
};

// Titles and widths, in display order.
const std::array<SFilePanelColumn, 5>& FilePanelColumns();

// The column that takes what is left of the panel's width, so that the
// others keep what their texts need: the name.
inline constexpr EFilePanelColumn kFilePanelStretchColumn = EFilePanelColumn::kName;

// A column's width: its width above for this display, widened to what its
// title needs and to what its widest text needs (each with its margins;
// 0 for a column sized by its title alone).
int FilePanelColumnWidth(int displayWidth, int titleNeeds, int textNeeds);

}  // namespace tarvik
