#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/config/CellInput.h"

class QWidget;

namespace tarvik {

// Called before the editor of a cell shows: the editor widget, the cell and
// its text. A callback fills the editor itself (a list editor's entries carry
// their code as item data); without one the list puts the cell text in.
using CellPrepareCallback = std::function<void(QWidget* editor, int row, int column, const std::string& text)>;

// Called when editing a cell ends: the editor, the cell, what the editor
// holds, the cell's text (in: as it is; out: what to put in) and whether the
// edit was accepted (Enter, a click or the focus elsewhere) or not (Escape).
// Returns 0 to leave the cell as it was, any other value to put `text` in.
using CellCommitCallback =
    std::function<int(QWidget* editor, int row, int column, const SCellInput& input, std::string& text, bool accepted)>;

// How a column, a row or a single cell is edited and drawn. Unset colours
// and an absent editor leave the choice to the next level (cell, then row,
// then column, then the list).
struct SCellEditSettings {
  ECellEditor editor = ECellEditor::kNone;
  int inputLimit = 0;  // the text editors' typing limit; 0: none
  CellPrepareCallback prepare;
  CellCommitCallback commit;
  bool readOnly = false;
  std::optional<std::uint32_t> background;  // 0xRRGGBB
  std::optional<std::uint32_t> text;

  // Whether these settings say how to edit (rather than only colour or lock).
  bool HasEditing() const { return editor != ECellEditor::kNone || static_cast<bool>(prepare); }
};

}  // namespace tarvik
