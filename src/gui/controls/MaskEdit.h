#pragma once

#include <QLineEdit>

#include "core/config/InputMasks.h"

namespace tarvik {

// The entry field of a 16-bit value written as "0x" and four hexadecimal
// digits: the keyboard cannot reach the "0x" prefix, only hexadecimal digits
// are typed (in upper case) and typing stops at the input limit. A text the
// owner sets is taken as it is.
class CMaskEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CMaskEdit(QWidget* parent = nullptr);

  // How long typing may make the text (0: no limit); 6 unless set.
  void SetInputLimit(int limit) { m_inputLimit = limit < 0 ? 0 : static_cast<std::size_t>(limit); }
  int InputLimit() const { return static_cast<int>(m_inputLimit); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Apply(SEditKey key);

  std::size_t m_inputLimit = kMaskInputLimit;
};

}  // namespace tarvik
