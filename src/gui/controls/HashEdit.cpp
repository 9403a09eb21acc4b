/*
 * Filters the keys of an entry field: typed text must pass HashEditAccepts and the input limit,
 * editing shortcuts are swallowed, and the rest, such as Backspace and the arrow keys, goes to
 * QLineEdit.
 */
#include "gui/controls/HashEdit.h"

#include <QKeyEvent>

#include "gui/controls/KeyFiltering.h"

namespace tarvik {

CHashEdit::CHashEdit(QWidget* parent) : QLineEdit(parent) {}

void CHashEdit::keyPressEvent(QKeyEvent* event) {
  if (IsTypedText(*event)) {
    const QString typed = event->text();
    bool accepted = true;
    for (const QChar ch : typed) accepted = accepted && HashEditAccepts(ch.unicode());
    const auto length = static_cast<std::size_t>(text().size());
    const auto selected = static_cast<std::size_t>(selectedText().size());
    // For a key that types one character the first argument is the present length; the selection
    // is passed along because typing replaces it.
    if (!accepted || !FitsInputLimit(length + typed.size() - 1, selected, m_inputLimit)) {
      event->accept();
      return;
    }
  } else if (IsEditingShortcut(*event)) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace tarvik
