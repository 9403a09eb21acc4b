/*
 * Turns key presses into edits of a text and selection, worked out by ApplyMaskEditKey() and
 * written back to the field; keys that edit nothing go to QLineEdit as usual.
 */
#include "gui/controls/MaskEdit.h"

#include <QKeyEvent>

#include "gui/controls/KeyFiltering.h"

namespace tarvik {

CMaskEdit::CMaskEdit(QWidget* parent) : QLineEdit(parent) {}

void CMaskEdit::keyPressEvent(QKeyEvent* event) {
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (plain && event->key() == Qt::Key_Backspace) {
    Apply(SEditKey::Backspace());
  } else if (plain && event->key() == Qt::Key_Delete) {
    Apply(SEditKey::Delete());
  } else if (IsTypedText(*event)) {
    for (const QChar ch : event->text()) Apply(SEditKey::Char(ch.toLatin1()));
  } else if (!IsEditingShortcut(*event)) {
    QLineEdit::keyPressEvent(event);  // moving, selecting, copying, Enter, Escape
    return;
  }
  // An editing shortcut that matched no branch also ends here, accepted without effect, so
  // QLineEdit never acts on it.
  event->accept();
}

void CMaskEdit::Apply(SEditKey key) {
  SEditState state;
  state.text = text().toStdString();
  if (hasSelectedText()) {
    state.start = static_cast<std::size_t>(selectionStart());
    state.end = static_cast<std::size_t>(selectionEnd());
  } else {
    state.start = state.end = static_cast<std::size_t>(cursorPosition());
  }
  const auto after = ApplyMaskEditKey(state, key, m_inputLimit);
  if (!after) return;
  const QString newText = QString::fromStdString(after->text);
  const bool changed = newText != text();
  setText(newText);
  setCursorPosition(static_cast<int>(after->end));
  // setText() does not emit textEdited, so it is sent by hand, and only for a real change.
  if (changed) emit textEdited(newText);
}

}  // namespace tarvik
