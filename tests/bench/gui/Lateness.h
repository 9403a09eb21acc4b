#pragma once

// How late a 5 ms timer's ticks come on the window's thread while work goes
// on there, and the median time of a piece of work: what the window
// benchmarks measure.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace tarvik::bench {

inline constexpr int kTickMs = 5;

struct SLateness {
  double median = 0;
  double p99 = 0;
  double max = 0;
  int ticks = 0;
};

// Runs the window's loop for `seconds` while `during` (if any) is called
// every `everyMs`, and measures the lateness of a 5 ms timer's ticks in
// milliseconds. The loop ends once `busy` (when given) is false: a command
// started by `during` still running has its modal dialog cancelled, as the
// operator would.
inline SLateness MeasureLateness(int seconds, int everyMs, const std::function<void()>& during = {},
                                 const bool* busy = nullptr) {
  std::vector<double> late;
  QElapsedTimer clock;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  qint64 last = -1;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last >= 0) late.push_back(std::max(0.0, (now - last) / 1e6 - kTickMs));
    last = now;
  });
  QTimer work;
  if (during) QObject::connect(&work, &QTimer::timeout, during);
  clock.start();
  tick.start(kTickMs);
  work.start(everyMs);
  QTimer end;
  QObject::connect(&end, &QTimer::timeout, [&] {
    work.stop();
    if (!busy || !*busy) {
      QApplication::quit();
      return;
    }
    if (QWidget* dialog = QApplication::activeModalWidget()) QMetaObject::invokeMethod(dialog, "reject");
  });
  end.start(seconds * 1000);
  QObject::connect(&end, &QTimer::timeout, [&end, everyMs] { end.setInterval(everyMs); });
  QApplication::exec();
  end.stop();
  tick.stop();
  work.stop();
  std::sort(late.begin(), late.end());
  SLateness r;
  r.ticks = static_cast<int>(late.size());
  if (late.empty()) return r;
  r.median = late[late.size() / 2];
  r.p99 = late[std::min(late.size() - 1, late.size() * 99 / 100)];
  r.max = late.back();
  return r;
}

// One row of the lateness table, with the 99th percentile's ratio to the
// reference's.
inline void PrintLateness(const char* name, const SLateness& r, const SLateness& reference) {
  const double ratio = reference.p99 > 0 ? r.p99 / reference.p99 : 0;
  std::printf("%-48s %7d %9.3f %9.3f %9.3f %9.2f\n", name, r.ticks, r.median, r.p99, r.max, ratio);
}

// Milliseconds `work` takes on this thread, the median of `runs` runs.
inline double MedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer clock;
    clock.start();
    work();
    times.push_back(clock.nsecsElapsed() / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace tarvik::bench
