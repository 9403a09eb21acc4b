#pragma once

#include <span>

#include "core/base/DpiScale.h"
#include "core/config/CellInput.h"
#include "gui/controls/ListCtrlEx.h"

namespace tarvik {

// A column's width on this list's screen and with its font.
inline int StateColumnWidth(const CListCtrlEx& list, const SColumnSpec& column) {
  return ScaleColumnWidth(column.width, list.logicalDpiX(), list.fontMetrics().averageCharWidth());
}

// The widths of a configuration table's columns (its model set already).
inline void SetStateColumnWidths(CListCtrlEx& list, std::span<const SColumnSpec> columns) {
  for (int c = 0; c < static_cast<int>(columns.size()); ++c)
    list.SetColumnWidth(c, StateColumnWidth(list, columns[static_cast<std::size_t>(c)]));
}

}  // namespace tarvik
