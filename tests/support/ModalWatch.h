#pragma once

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace tarvik::test {

// Runs `act` on the modal window named `name` as soon as it is up (an empty
// name: a modal window without a name), unless `watcher` has gone before.
// A check that failed inside `act` and left the window open closes it, so
// that the test ends and reports.
inline void WhenModal(QObject& watcher, const QString& name, std::function<void(QWidget*)> act) {
  auto poll = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weak = poll;
  QObject* context = &watcher;
  *poll = [weak, context, name, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != name) {
      QTimer::singleShot(10, context, [self = weak.lock()] { (*self)(); });
      return;
    }
    act(modal);
    if (QTest::currentTestFailed() && QApplication::activeModalWidget() == modal)
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  };
  QTimer::singleShot(0, context, [poll] { (*poll)(); });
}

}  // namespace tarvik::test
