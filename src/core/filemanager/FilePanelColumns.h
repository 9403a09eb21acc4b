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

}  // namespace tarvik
