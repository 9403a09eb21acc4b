#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/controls/WindowThread.h"

using namespace tarvik;

namespace {

// What reached the receiver: the value and the thread it ran on.
struct SDelivery {
  std::string text;
  int number = 0;
  QThread* thread = nullptr;
};

}  // namespace

class WindowThreadTest : public QObject {
  Q_OBJECT

 private slots:
  // A call from a worker runs later on the receiver's thread, with copies of
  // what the worker handed over (the worker's own values are gone by then).
  void CallFromWorkerRunsOnReceiversThread() {
    QObject receiver;
    std::vector<SDelivery> seen;
    auto post = OnWindowThread(&receiver, [&seen](const std::string& text, int number) {
      seen.push_back({text, number, QThread::currentThread()});
    });
    std::thread worker([&post] {
      std::string text = "channel 7";
      post(text, 7);
      text = "overwritten";
      post(std::string("temporary"), 8);
    });
    worker.join();
    QVERIFY(seen.empty());  // posted, not run on the worker
    QCoreApplication::sendPostedEvents(&receiver);
    QCOMPARE(seen.size(), std::size_t{2});
    QCOMPARE(seen[0].text, std::string("channel 7"));
    QCOMPARE(seen[0].number, 7);
    QCOMPARE(seen[1].text, std::string("temporary"));
    QCOMPARE(seen[1].number, 8);
    for (const SDelivery& d : seen) QCOMPARE(d.thread, receiver.thread());
  }

  // A call made after the receiver was destroyed does nothing.
  void CallAfterReceiverIsGoneIsDropped() {
    int calls = 0;
    auto receiver = std::make_unique<QObject>();
    auto post = OnWindowThread(receiver.get(), [&calls] { ++calls; });
    receiver.reset();
    std::thread worker([&post] { post(); });
    worker.join();
    post();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(calls, 0);
  }

  // A call still queued when the receiver goes is dropped with it.
  void QueuedCallDiesWithReceiver() {
    int calls = 0;
    auto receiver = std::make_unique<QObject>();
    auto post = OnWindowThread(receiver.get(), [&calls](int n) { calls += n; });
    std::thread worker([&post] { post(1); });
    worker.join();
    receiver.reset();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(calls, 0);
  }
};

QTEST_MAIN(WindowThreadTest)
#include "WindowThreadTest.moc"
