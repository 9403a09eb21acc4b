/*
 * Checks the text of an entry field and reports an invalid one in a balloon. SetValidation stores
 * the rules, keyPressEvent drops typed characters that digits-only rules refuse, and focusOutEvent
 * runs Validate once the focus has really left the field.
 */
#include "gui/controls/ColorEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "core/base/Localization.h"
#include "gui/controls/BalloonTip.h"

namespace tarvik {

CColorEdit::CColorEdit(QWidget* parent) : CColourControl<QLineEdit>(parent) {}

void CColorEdit::SetValidation(const SFieldValidation& validation, const CLocalization& localization) {
  m_validation = validation;
  m_localization = &localization;
}

bool CColorEdit::Validate(bool withMessage) {
  const std::string text = this->text().toStdString();
  const EFieldError error = CheckFieldText(m_validation, text);
  if (error == EFieldError::kNone) return true;
  if (withMessage) {
    static const CLocalization builtin;  // a field given no texts shows the built-in ones
    const SFieldMessage message = FieldErrorMessage(m_validation, error, m_localization ? *m_localization : builtin);
    // Created for the first message and reused for later ones.
    if (!m_balloon) m_balloon = new CBalloonTip(this);
    m_balloon->ShowMessage(QString::fromStdString(message.title), QString::fromStdString(message.text));
  }
  return false;
}

void CColorEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  const bool focusStays = event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason ||
                          QApplication::focusWidget() == this;
  if (!focusStays) Validate(true);
}

void CColorEdit::keyPressEvent(QKeyEvent* event) {
  // Ctrl and Alt combinations pass, so shortcuts still reach QLineEdit.
  if (m_validation.digitsOnly && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const QString typed = event->text();
    // Backspace, Enter and the like carry no printable text and go on to the base class.
    if (!typed.isEmpty() && typed.front().isPrint()) {
      for (const QChar ch : typed) {
        if (ch < u'0' || ch > u'9') {
          // One refused character drops the whole key press; as it is accepted, the parent does
          // not get it either.
          event->accept();
          return;
        }
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace tarvik
