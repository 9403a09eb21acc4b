// Card synchronization against the simulated logger, set up as the
// synchronization sets up its copy (whole card, existing files resumed,
// unwritable ones skipped, the device lock released between chunks):
//
// - a 2 MB card with the logger pacing both directions at 115200 baud,
//   against the protocol's limit for exactly the traffic the run needed
//   (every byte the line carried both ways at 10 bits per byte, plus the
//   pre-send delay before every request), with the requests counted against
//   the fewest the card allows;
// - a second run over an unchanged card of 1000 files: the file-read
//   requests it sends (none are needed) and its time against the first run;
// - the growth of the resident memory while a 1 MB and a 4 MB card are
//   synchronized, against the cards' sizes (one chunk is held at a time).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RandomBytes.h"
#include "SimLink.h"
#include "core/operations/CopyFilesFoldersOperation.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kAddress = tarvik::test::CSimLink::kAddress;
constexpr std::uint32_t kBaud = 115200;
constexpr std::uint32_t kChunk = 246;

// The resident memory now, in KB.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The highest resident memory seen while `work` runs, above what it was
// before, sampled every 5 ms (the process's own peak would also hold
// whatever ran before in this process).
template <typename Work>
long ResidentGrowthKb(Work work) {
  const long before = ResidentKb();
  std::atomic<bool> done{false};
  std::atomic<long> highest{before};
  std::thread sampler([&] {
    while (!done.load()) {
      highest = std::max(highest.load(), ResidentKb());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  work();
  done = true;
  sampler.join();
  return std::max(highest.load(), ResidentKb()) - before;
}

void WriteRandomFile(const fs::path& path, std::uint32_t size, unsigned seed) {
  fs::create_directories(path.parent_path());
  const std::string bytes = RandomBytes(size, seed);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct STempFolder {
  fs::path path;
  STempFolder() {
    std::string name = (fs::temp_directory_path() / "tarvik-synch-XXXXXX").string();
    if (!::mkdtemp(name.data())) std::abort();
    path = name;
  }
  ~STempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A logger serving `card` and a link to it at 115200 baud.
struct SBench : tarvik::test::CSimLink {
  SBench(const fs::path& card, bool pacing) : CSimLink(Settings(card, pacing)) {
    if (!Open(kBaud)) std::abort();
  }
  static tarvik::SSimSettings Settings(const fs::path& card, bool pacing) {
    tarvik::SSimSettings s = CardSettings(card);
    s.pacing = pacing;
    return s;
  }

  // One synchronization run into `folder`; its time in seconds. The folder
  // is made first, as the synchronization makes it before it starts a run
  // (the copy opens its destination as it is named and never makes it).
  double Synchronize(const fs::path& folder) {
    fs::create_directories(folder);
    auto request = std::make_unique<tarvik::SCopyRequest>();
    request->destination = folder.string();
    tarvik::CCopyFilesFoldersOperation copy(m_link, kAddress, std::move(request));
    copy.SetAppendAll(true);
    copy.SetSkipSilently(true);
    copy.SetHoldLock(false);
    copy.SetFileFilter(tarvik::EFileFilter::kAllFiles);
    const auto start = Clock::now();
    if (copy.Run(nullptr) != 1) std::abort();
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
};

// Whether every card file arrived whole.
bool SameTree(const fs::path& card, const fs::path& local) {
  for (const auto& entry : fs::recursive_directory_iterator(card)) {
    if (!entry.is_regular_file()) continue;
    const fs::path copy = local / fs::relative(entry.path(), card);
    std::error_code ec;
    if (fs::file_size(copy, ec) != entry.file_size()) return false;
    std::ifstream a(entry.path(), std::ios::binary);
    std::ifstream b(copy, std::ios::binary);
    if (!std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b), {})) return false;
  }
  return true;
}

int FileReads(const tarvik::CSimulatedLogger& sim) { return sim.GetFileRequestCount(3) + sim.GetFileRequestCount(4); }

void BM_PacedSynchronization(benchmark::State& state) {
  STempFolder temp;
  const fs::path card = temp.path / "card";
  // 2 MB in two folders: a day's large archive and a few smaller files.
  const std::vector<std::pair<std::string, std::uint32_t>> files = {
      {"Архив/2026_12_14.csv", 1200000}, {"Архив/2026_12_13.csv", 400000}, {"Архив/2026_12_12.csv", 300000},
      {"Журнал/events.csv", 150000},     {"Журнал/boot.csv", 47152},
  };
  std::uint64_t total = 0;
  std::uint64_t fewestReads = 0;
  unsigned seed = 1;
  for (const auto& [name, size] : files) {
    WriteRandomFile(card / name, size, seed++);
    total += size;
    fewestReads += (size + kChunk - 1) / kChunk;
  }
  SBench bench(card, true);
  double elapsed = 0;
  double limit = 0;
  int runs = 0;
  for (auto _ : state) {
    const fs::path local = temp.path / ("local" + std::to_string(runs));
    const std::uint64_t heard = bench.m_sim.GetBytesHeard();
    const std::uint64_t sent = bench.m_sim.GetBytesSent();
    const int requests = bench.m_sim.GetRequestCount();
    const int reads = FileReads(bench.m_sim);
    elapsed += bench.Synchronize(local);
    const double wire = static_cast<double>(bench.m_sim.GetBytesHeard() - heard + bench.m_sim.GetBytesSent() - sent);
    const int sentRequests = bench.m_sim.GetRequestCount() - requests;
    limit += wire * 10.0 / kBaud + sentRequests * bench.m_link.GetMaster()->GetPreSendDelay() / 1000.0;
    state.counters["requests"] = sentRequests;
    state.counters["file_reads"] = FileReads(bench.m_sim) - reads;
    ++runs;
    if (!SameTree(card, local)) state.SkipWithError("the copy differs from the card");
  }
  state.counters["card_bytes"] = static_cast<double>(total);
  state.counters["fewest_file_reads"] = static_cast<double>(fewestReads);
  state.counters["limit_s"] = limit / runs;
  state.counters["measured_s"] = elapsed / runs;
  state.counters["of_protocol_limit"] = limit / elapsed;
}
BENCHMARK(BM_PacedSynchronization)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_UnchangedCardSecondRun(benchmark::State& state) {
  STempFolder temp;
  const fs::path card = temp.path / "card";
  constexpr int kFiles = 1000;
  for (int i = 0; i < kFiles; ++i) {
    WriteRandomFile(card / ("day" + std::to_string(i / 100)) / ("file" + std::to_string(i) + ".csv"),
                    100 + static_cast<std::uint32_t>(i % 7) * 50, static_cast<unsigned>(i));
  }
  SBench bench(card, false);
  const fs::path local = temp.path / "local";
  const double first = bench.Synchronize(local);
  if (!SameTree(card, local)) state.SkipWithError("the first run's copy differs from the card");
  double second = 0;
  int reads = 0;
  int requests = 0;
  for (auto _ : state) {
    const int readsBefore = FileReads(bench.m_sim);
    const int requestsBefore = bench.m_sim.GetRequestCount();
    second = bench.Synchronize(local);
    reads = FileReads(bench.m_sim) - readsBefore;
    requests = bench.m_sim.GetRequestCount() - requestsBefore;
  }
  state.counters["files"] = kFiles;
  state.counters["first_run_s"] = first;
  state.counters["second_run_s"] = second;
  state.counters["second_of_first"] = second / first;
  state.counters["second_run_requests"] = requests;
  state.counters["second_run_file_reads"] = reads;
  if (reads != 0) state.SkipWithError("the second run read files");
}
BENCHMARK(BM_UnchangedCardSecondRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_MemoryAgainstCardSize(benchmark::State& state) {
  STempFolder temp;
  const fs::path small = temp.path / "small";
  const fs::path large = temp.path / "large";
  WriteRandomFile(small / "a" / "one.csv", 1 << 20, 1);
  for (int i = 0; i < 4; ++i) WriteRandomFile(large / "a" / ("part" + std::to_string(i) + ".csv"), 1 << 20, 10 + i);
  long smallGrowth = 0;
  long largeGrowth = 0;
  for (auto _ : state) {
    {
      SBench bench(small, false);
      smallGrowth = ResidentGrowthKb([&] { bench.Synchronize(temp.path / "small-copy"); });
    }
    {
      SBench bench(large, false);
      largeGrowth = ResidentGrowthKb([&] { bench.Synchronize(temp.path / "large-copy"); });
    }
    if (!SameTree(large, temp.path / "large-copy")) state.SkipWithError("the copy differs from the card");
  }
  state.counters["rss_growth_1mb_card_kb"] = static_cast<double>(smallGrowth);
  state.counters["rss_growth_4mb_card_kb"] = static_cast<double>(largeGrowth);
  state.counters["growth_of_4mb_card"] = static_cast<double>(largeGrowth) / 4096.0;
}
BENCHMARK(BM_MemoryAgainstCardSize)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
