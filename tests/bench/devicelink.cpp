// Device link benchmarks, each a ratio measured in the same run:
// - register reads over a line paced at its real speed, against the line's
//   limit (request, padding byte and answer at 10 bits per byte, plus the
//   pre-send delay);
// - processor time of the master while it waits 5 s for an answer, against
//   the wall time of that wait;
// - how soon a cancellation from another thread ends a pending read, against
//   the 20 ms budget and against the bare wake-up of a thread waiting on a
//   cancel event.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "SimLink.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tarvik::CCancelEvent;
using tarvik::SSimSettings;
using tarvik::test::CSimLink;

constexpr std::uint8_t kAddress = CSimLink::kAddress;

// The simulated logger at `baud`, pacing the line or not, and a link to it.
struct SLink : CSimLink {
  explicit SLink(std::uint32_t baud, bool pacing) : CSimLink(Settings(baud, pacing)) {
    if (!Open(baud)) std::abort();
  }
  static SSimSettings Settings(std::uint32_t baud, bool pacing) {
    SSimSettings s = CSimLink::Settings(baud);
    s.pacing = pacing;
    return s;
  }
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Repeated reads of `count` registers at `baud` with both directions paced
// (third argument 1), or unpaced (0: the pseudo-terminal's own round trip).
void BM_PacedRegisterReads(benchmark::State& state) {
  const auto baud = static_cast<std::uint32_t>(state.range(0));
  const auto count = static_cast<std::uint16_t>(state.range(1));
  SLink l(baud, state.range(2) != 0);
  const double bytes = 9 + 5 + 2.0 * count;  // request with its padding byte, answer
  const double limit = bytes * 10.0 / baud + l.m_link.GetMaster()->GetPreSendDelay() / 1000.0;
  std::int64_t done = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    auto data = l.m_link.ReadRegisters(kAddress, 0, count);
    if (!data) {
      static std::string error;
      error = "read failed with " + std::to_string(tarvik::ToInt(l.m_link.GetMaster()->GetLastError()));
      state.SkipWithError(error.c_str());
      break;
    }
    ++done;
  }
  const double elapsed = Seconds(Clock::now() - start);
  state.counters["limit_ms"] = limit * 1000.0;
  state.counters["measured_ms"] = elapsed / static_cast<double>(std::max<std::int64_t>(done, 1)) * 1000.0;
  state.counters["of_line_limit"] = done ? limit * static_cast<double>(done) / elapsed : 0.0;
}
BENCHMARK(BM_PacedRegisterReads)
    ->Args({115200, 16, 0})
    ->Args({115200, 16, 1})
    ->Args({115200, 125, 1})
    ->Args({9600, 16, 1})
    ->Args({9600, 125, 1})
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The master waits 5 s for a late answer.
void BM_WaitForSlowAnswer(benchmark::State& state) {
  SLink l(115200, false);
  l.m_sim.SetAnswerDelay(5000ms);
  l.m_link.IncreaseReadTimeout(10000);
  for (auto _ : state) {
    const double cpu0 = ThreadCpuSeconds();
    const double proc0 = ProcessCpuSeconds();
    const auto start = Clock::now();
    const bool ok = l.m_link.ReadRegisters(kAddress, 0, 1) != nullptr;
    const double wall = Seconds(Clock::now() - start);
    state.counters["wall_s"] = wall;
    state.counters["thread_cpu_of_wall_pct"] = (ThreadCpuSeconds() - cpu0) / wall * 100.0;
    state.counters["process_cpu_of_wall_pct"] = (ProcessCpuSeconds() - proc0) / wall * 100.0;
    if (!ok) state.SkipWithError("no answer");
  }
}
BENCHMARK(BM_WaitForSlowAnswer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A thread waits in a read that would last ten minutes; another cancels it.
void BM_CancelPendingRead(benchmark::State& state) {
  SLink l(115200, false);
  l.m_sim.AnswerNothing(-1);
  l.m_link.IncreaseReadTimeout(600000);
  double worst = 0;
  double sum = 0;
  double refSum = 0;
  int n = 0;
  for (auto _ : state) {
    // Reference: the bare wake-up of a thread polling a cancel event.
    {
      CCancelEvent event;
      Clock::time_point woke;
      std::thread waiter([&] {
        event.Wait(-1);
        woke = Clock::now();
      });
      std::this_thread::sleep_for(20ms);
      const auto set = Clock::now();
      event.Set();
      waiter.join();
      refSum += Seconds(woke - set);
    }
    CCancelEvent stop;
    Clock::time_point ended;
    std::thread worker([&] {
      l.m_link.ReadRegisters(kAddress, 0, 1, &stop);
      ended = Clock::now();
    });
    std::this_thread::sleep_for(50ms);  // the read is pending by now
    const auto set = Clock::now();
    stop.Set();
    worker.join();
    const double latency = Seconds(ended - set);
    worst = std::max(worst, latency);
    sum += latency;
    ++n;
    // Skip the settle wait of the next transaction: nothing is late here.
    l.m_link.GetPort()->ClearCancelState();
    if (l.m_link.GetMaster()->GetLastError() != tarvik::ModbusError::Cancelled) state.SkipWithError("not cancelled");
  }
  state.counters["mean_ms"] = sum / n * 1000.0;
  state.counters["worst_ms"] = worst * 1000.0;
  state.counters["worst_of_20ms_budget"] = worst / 0.020;
  state.counters["mean_of_bare_wakeup"] = refSum > 0 ? sum / refSum : 0.0;
}
BENCHMARK(BM_CancelPendingRead)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
