/*
 * Matches raw X events against two atoms looked up once at construction, and queues the stored
 * callback when a close request for the window arrives while a modal widget is active. Every path
 * through the filter returns false, so Qt still handles each event.
 */
#include "gui/shell/WindowManagerClose.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#ifdef TARVIK_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tarvik {

namespace {

#ifdef TARVIK_HAVE_XCB
// Waits for the server's answer. The 1 asks for existing atoms only, so an unknown name yields 0,
// as does a failed request; the reply is the caller's to free.
std::uint32_t InternAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return 0;
  const std::uint32_t atom = reply->atom;
  std::free(reply);
  return atom;
}
#endif

}  // namespace

CWindowManagerClose::CWindowManagerClose(QWidget& window, std::function<void()> onBlockedClose)
    : QObject(&window), m_window(window), m_onBlockedClose(std::move(onBlockedClose)) {
  setObjectName("windowManagerClose");
#ifdef TARVIK_HAVE_XCB
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
    if (xcb_connection_t* connection = x11->connection()) {
      m_protocols = InternAtom(connection, "WM_PROTOCOLS");
      m_deleteWindow = InternAtom(connection, "WM_DELETE_WINDOW");
    }
  }
#endif
  // With either atom at 0 there is nothing valid to compare with, so the filter stays out of the
  // event path.
  if (m_protocols != 0 && m_deleteWindow != 0) qApp->installNativeEventFilter(this);
}

CWindowManagerClose::~CWindowManagerClose() { qApp->removeNativeEventFilter(this); }

bool CWindowManagerClose::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef TARVIK_HAVE_XCB
  if (eventType != "xcb_generic_event_t" || !message) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events sent by another client: 161 & 0x7f gives 33, XCB_CLIENT_MESSAGE.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  if (client->format != 32 || client->type != m_protocols || client->data.data32[0] != m_deleteWindow) return false;
  // The attribute is tested first because winId() would create a native window where none exists
  // yet.
  if (!m_window.testAttribute(Qt::WA_WState_Created) || client->window != m_window.winId()) return false;
  // An unblocked window gets its close event from Qt as always.
  if (!QApplication::activeModalWidget()) return false;
  // Queued, so the callback runs from the event loop after this filter has returned, and is
  // dropped if this object is destroyed first.
  QMetaObject::invokeMethod(
      this, [this] { m_onBlockedClose(); }, Qt::QueuedConnection);
#else
  (void)eventType;
  (void)message;
#endif
  return false;
}

}  // namespace tarvik
