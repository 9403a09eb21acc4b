#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace tarvik {

class CLocalization;

// A small message box with an icon, a word-wrapped text and "ОК" (and, when
// asked for, "Повтор") centred below it. Unlike a system message box it is
// shown without a modal loop of its own, so the window that owns it knows it
// while it is open and can close it.
class CTestMessageBox : public QDialog {
  Q_OBJECT

 public:
  enum class EIcon { kNone, kError, kQuestion, kInformation };
  // What ended the box.
  static constexpr int kOk = 1;
  static constexpr int kRetry = 4;

  CTestMessageBox(const QString& text, const QString& caption, EIcon icon, const CLocalization& localization,
                  bool withRetry = false, QWidget* parent = nullptr);

  QString Text() const;

 private:
  QLabel* m_text = nullptr;
};

}  // namespace tarvik
