#pragma once

#include <QFrame>

class QLabel;

namespace tarvik {

class CLocalization;

// The status pane at the bottom of the main window: the logger's state line
// (two text rows) and the message line of the last exchange.
class CStatusCtrl : public QFrame {
  Q_OBJECT

 public:
  explicit CStatusCtrl(const CLocalization& localization, QWidget* parent = nullptr);

  void SetStateLine(const QString& text);
  void SetMessageLine(const QString& text);
  // Both lines empty: the link was stopped.
  void Clear();
  void Relabel() {}

  QString StateLine() const;
  QString MessageLine() const;

 private:
  const CLocalization& m_localization;
  QLabel* m_stateLine = nullptr;
  QLabel* m_messageLine = nullptr;
};

}  // namespace tarvik
