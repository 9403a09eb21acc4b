/*
 * Sorts key presses for the filtered entry fields: one test matches the platform's standard
 * editing shortcuts, the other finds keys that type printable text.
 */
#include "gui/controls/KeyFiltering.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace tarvik {

bool IsEditingShortcut(const QKeyEvent& event) {
  static const QKeySequence::StandardKey kEditing[] = {
      QKeySequence::Paste,
      QKeySequence::Cut,
      QKeySequence::Undo,
      QKeySequence::Redo,
      QKeySequence::DeleteEndOfWord,
      QKeySequence::DeleteStartOfWord,
      QKeySequence::DeleteEndOfLine,
      QKeySequence::DeleteCompleteLine,
  };
  for (const auto key : kEditing) {
    if (event.matches(key)) return true;
  }
  return false;
}

bool IsTypedText(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = event.text();
  // Enter, Tab and Backspace may carry a control character as text; it is not printable, so they
  // do not count as typing.
  return !text.isEmpty() && text.front().isPrint();
}

}  // namespace tarvik
