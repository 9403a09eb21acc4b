#pragma once

#include <QLineEdit>

#include "core/config/InputMasks.h"

namespace tarvik {

// The entry field of a Ravlen parameter name or hash: only Latin letters,
// digits, space, "-", ".", "/" and "_" are typed, up to the input limit. A
// text the owner sets is taken as it is.
class CHashEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CHashEdit(QWidget* parent = nullptr);

  // How long typing may make the text (0: no limit); 8 unless set.
  void SetInputLimit(int limit) { m_inputLimit = limit < 0 ? 0 : static_cast<std::size_t>(limit); }
  int InputLimit() const { return static_cast<int>(m_inputLimit); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::size_t m_inputLimit = kHashInputLimit;
};

}  // namespace tarvik
