#include "gui/shell/ModalFocusKeeper.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace tarvik {

namespace {

bool IsModalWindow(QObject* object) {
  const auto* widget = qobject_cast<QWidget*>(object);
  return widget && widget->isWindow() && widget->isModal();
}

}  // namespace

CModalFocusKeeper::CModalFocusKeeper(QWidget& window) : QObject(&window), m_window(window) {
  setObjectName("modalFocusKeeper");
  qApp->installEventFilter(this);
}

CModalFocusKeeper::~CModalFocusKeeper() { qApp->removeEventFilter(this); }

bool CModalFocusKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && IsModalWindow(watched) && !QApplication::activeModalWidget()) {
    // The first modal dialog over the window: remember where the focus was.
    if (QWidget* focus = m_window.focusWidget()) m_focus = focus;
  } else if (event->type() == QEvent::Hide && IsModalWindow(watched)) {
    // Only a dialog the operator was working in hands the focus back: one
    // that closes while they work in another program leaves them there.
    m_giveBack = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // After the dialog's own hiding is done and the toolkit has settled
    // which window is modal now.
    QTimer::singleShot(0, this, &CModalFocusKeeper::GiveBack);
  }
  return QObject::eventFilter(watched, event);
}

void CModalFocusKeeper::GiveBack() {
  if (!m_giveBack || QApplication::activeModalWidget() || !m_window.isVisible() || m_window.isMinimized()) return;
  m_giveBack = false;
  const QWidget* active = QApplication::activeWindow();
  // Another window of the program the operator turned to keeps its turn.
  if (active && active != &m_window) return;
  if (!m_window.isActiveWindow()) {
    m_window.raise();
    m_window.activateWindow();
  }
  if (m_focus && m_focus->window() == &m_window && m_focus->isVisible() && m_focus->isEnabled()) {
    m_focus->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace tarvik
