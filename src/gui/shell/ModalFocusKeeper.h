#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tarvik {

// Gives the main window back its activation when the last modal dialog
// closes (a busy dialog, a message box, a file dialog). A window manager
// may leave the activation nowhere once the dialog's window is gone: the
// window still shows the keyboard focus, but Qt holds it inactive and its
// shortcuts go dead until it is clicked. The focus goes back to the widget
// that had it. A dialog that closes while the operator works in another
// program leaves them there.
class CModalFocusKeeper : public QObject {
  Q_OBJECT

 public:
  explicit CModalFocusKeeper(QWidget& window);
  ~CModalFocusKeeper() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void GiveBack();

  QWidget& m_window;
  QPointer<QWidget> m_focus;  // the window's focus when a modal dialog showed
  bool m_giveBack = false;     // the last dialog closed while the program was active
};

}  // namespace tarvik
