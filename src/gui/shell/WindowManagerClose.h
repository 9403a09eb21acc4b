#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>

class QWidget;

namespace tarvik {

// Hears the window manager ask to close a window while a modal dialog
// blocks it. Qt drops such a request before the window sees it (a blocked
// window gets no close event), so an operator's close during a busy dialog
// would be lost; this filter passes it on as a queued call and lets Qt go
// on as before. On an X server only; elsewhere it hears nothing.
class CWindowManagerClose : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  CWindowManagerClose(QWidget& window, std::function<void()> onBlockedClose);
  ~CWindowManagerClose() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QWidget& m_window;
  std::function<void()> m_onBlockedClose;
  std::uint32_t m_protocols = 0;    // WM_PROTOCOLS
  std::uint32_t m_deleteWindow = 0; // WM_DELETE_WINDOW
};

}  // namespace tarvik
