#pragma once

#include <QFrame>
#include <chrono>

class QLabel;
class QTimer;

namespace tarvik {

// A hint attached below a field: an error mark, a title and a text. It never
// takes the focus and goes away by itself, at the next key or click anywhere,
// or when it is shown again with another text.
class CBalloonTip : public QFrame {
  Q_OBJECT

 public:
  explicit CBalloonTip(QWidget* field);

  void ShowMessage(const QString& title, const QString& text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

  QString Title() const;
  QString Text() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* m_field;
  QLabel* m_icon = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_text = nullptr;
  QTimer* m_timer = nullptr;
};

}  // namespace tarvik
