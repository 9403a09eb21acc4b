#pragma once

#include <QLineEdit>

#include "core/config/FieldValidation.h"
#include "gui/controls/ControlColours.h"

namespace tarvik {

class CBalloonTip;
class CLocalization;

// A one-line entry field in the colours its panel chose that may check its
// text: a whole-text pattern, then bounds. An invalid text is only reported
// in a balloon on the field; it stays as typed.
class CColorEdit : public CColourControl<QLineEdit> {
  Q_OBJECT

 public:
  explicit CColorEdit(QWidget* parent = nullptr);

  // What the field checks; the texts of its messages come from `localization`,
  // which must outlive the field. A field that digitsOnly marks ignores other
  // typed characters.
  void SetValidation(const SFieldValidation& validation, const CLocalization& localization);
  const SFieldValidation& Validation() const { return m_validation; }

  // Whether the text is valid; when it is not and `withMessage` is set, the
  // balloon says why.
  bool Validate(bool withMessage = true);

  // The balloon, once the field has shown one.
  CBalloonTip* Balloon() const { return m_balloon; }

 protected:
  // The text is checked, with a message, when the focus moves to another
  // widget; not when the field keeps it (a popup menu, another window
  // becoming active).
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  SFieldValidation m_validation;
  const CLocalization* m_localization = nullptr;
  CBalloonTip* m_balloon = nullptr;
};

}  // namespace tarvik
