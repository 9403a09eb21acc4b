#pragma once

#include <QLineEdit>
#include <functional>
#include <span>
#include <string>

#include "core/base/DpiScale.h"
#include "core/base/Localization.h"
#include "core/config/CellInput.h"
#include "core/config/RowsToRepaint.h"
#include "gui/controls/ListCtrlEx.h"

namespace tarvik {

// A column's width on this list's screen and with its font.
inline int StateColumnWidth(const CListCtrlEx& list, const SColumnSpec& column) {
  return ScaleColumnWidth(column.width, list.logicalDpiX(), list.fontMetrics().averageCharWidth());
}

// The columns of a configuration table over its state (CChannelTableState,
// CCurrentInputsState): widths and alignment, and editors that start from
// the state's text or list and store what was edited into the state. Every
// end of an edit commits, Escape too: the cell then shows the value kept,
// clamped as the column wants it, and `repaint` gets the rows that changed.
template <typename TColumn, typename TState>
void AddStateColumns(CListCtrlEx& list, std::span<const SColumnSpec> columns, TState& state,
                     std::function<void(const SRowsToRepaint&)> repaint) {
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const SColumnSpec& layout = columns[static_cast<std::size_t>(c)];
    list.AddColumn(std::string(), StateColumnWidth(list, layout),
                   layout.leftAligned ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    if (layout.editor == ECellEditor::kNone) continue;
    const auto column = static_cast<TColumn>(c);
    list.SetColumnEditor(
        c, layout.editor, layout.inputLimit,
        [&state, column](QWidget* editor, int row, int, const std::string&) {
          if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(QString::fromStdString(state.EditorText(row, column)));
            edit->selectAll();
          } else {
            CListCtrlEx::FillListEditor(editor, state.ListEntries(column), state.EditorCode(row, column));
          }
        },
        [&state, column, repaint](QWidget*, int row, int, const SCellInput& input, std::string& text, bool) {
          const SRowsToRepaint rows = state.Commit(row, column, input);
          text = state.CellText(row, column);
          repaint(rows);
          return 1;
        });
  }
}

// The column titles and their tooltips in the active language.
inline void RelabelStateColumns(CListCtrlEx& list, std::span<const SColumnSpec> columns,
                                const CLocalization& localization) {
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const SColumnSpec& layout = columns[static_cast<std::size_t>(c)];
    list.SetColumnHeader(c, localization.GetString(layout.header));
    list.SetColumnTooltip(c, localization.GetString(layout.tooltip));
  }
}

}  // namespace tarvik
