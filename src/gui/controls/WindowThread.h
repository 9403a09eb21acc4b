#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <type_traits>
#include <utility>

namespace tarvik {

// The core calls back on its workers, while widgets are touched only on the
// window's thread. Wraps `f` into a callable for such a callback: each call
// posts `f(args...)` to `receiver`'s thread as a queued call, with copies of
// the arguments, and returns at once. A call made after the receiver is gone,
// or still queued when it goes, is dropped.
template <typename F>
auto OnWindowThread(QObject* receiver, F f) {
  return [guard = QPointer<QObject>(receiver), f = std::move(f)](auto&&... args) {
    QObject* target = guard.data();
    if (!target) return;
    QMetaObject::invokeMethod(
        target,
        [f, ... copies = std::decay_t<decltype(args)>(std::forward<decltype(args)>(args))] { f(copies...); },
        Qt::QueuedConnection);
  };
}

}  // namespace tarvik
