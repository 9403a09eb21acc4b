// Reading a 1 MB card file from the simulated logger, both directions paced
// at 115200 baud, against the protocol's limit for that file: every chunk's
// request (with its padding byte) and answer at 10 bits per byte, plus the
// pre-send delay per request. Also the growth of the peak resident memory
// during the read, against the file's size (the read holds one chunk).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "DescriptorSink.h"
#include "SimLink.h"
#include "core/base/CodePage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kAddress = tarvik::test::CSimLink::kAddress;
constexpr std::uint32_t kBaud = 115200;
constexpr std::uint32_t kFileBytes = 1 << 20;
constexpr std::uint32_t kChunk = 246;
const std::string kCardPath = "\\Архив\\2026-12-15.csv";

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Bytes on the wire for one file read: requests with their padding byte to
// an odd length, answers with the offset echo.
double WireBytes(std::uint32_t size, std::size_t pathBytes) {
  auto request = [](std::size_t data) {
    const std::size_t frame = 4 + data + 2;  // address, function, subfunction, count, data, CRC
    return static_cast<double>(frame % 2 == 0 ? frame + 1 : frame);
  };
  const std::uint32_t chunks = size / kChunk + 1 - (size % kChunk == 0 && size ? 1 : 0);
  double bytes = request(4 + pathBytes + 1) + request(4) * (chunks - 1);
  bytes += 10.0 * chunks + size;  // answer: 4 header, 4 offset echo, data, 2 CRC
  return bytes;
}

void BM_PacedCardRead(benchmark::State& state) {
  std::string folder = (fs::temp_directory_path() / "tarvik-cardread-XXXXXX").string();
  if (!::mkdtemp(folder.data())) std::abort();
  const fs::path card = fs::path(folder) / "card";
  fs::create_directories(card / "Архив");
  {
    std::mt19937 random(7);
    std::ofstream out(card / "Архив" / "2026-12-15.csv", std::ios::binary);
    for (std::uint32_t i = 0; i < kFileBytes; ++i) out.put(static_cast<char>(random()));
  }

  tarvik::SSimSettings settings = tarvik::test::CSimLink::CardSettings(card);
  settings.pacing = true;
  tarvik::test::CSimLink logger(settings);
  if (!logger.Open(kBaud)) std::abort();
  tarvik::CModBusHelper& link = logger.m_link;

  tarvik::SFileInfo info;
  if (!link.GetDirectoryInfo(kAddress, "\\Архив\\*.*", info, true)) std::abort();
  for (std::uint16_t item = 1; info.name != "2026-12-15.csv"; ++item)
    if (!link.GetDirectoryItemInfo(kAddress, item, info, true)) std::abort();

  const double pathBytes = static_cast<double>(tarvik::ToDeviceText(kCardPath).size());
  const std::uint32_t chunks = (kFileBytes + kChunk - 1) / kChunk;
  const double limit = WireBytes(kFileBytes, static_cast<std::size_t>(pathBytes)) * 10.0 / kBaud +
                       chunks * link.GetMaster()->GetPreSendDelay() / 1000.0;
  const fs::path target = fs::path(folder) / "copy";
  double elapsed = 0;
  long rssGrowthKb = 0;
  int runs = 0;
  for (auto _ : state) {
    const int fd = ::open(target.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    std::atomic<std::uint64_t> done{0};
    const long rssBefore = PeakRssKb();
    const auto start = Clock::now();
    tarvik::SCardFileRead read{kCardPath, info};
    read.totalDone = &done;
    link.ReadFile(kAddress, read, tarvik::test::DescriptorSink(fd));
    elapsed += std::chrono::duration<double>(Clock::now() - start).count();
    rssGrowthKb = std::max(rssGrowthKb, PeakRssKb() - rssBefore);
    ::close(fd);
    ++runs;
    if (done.load() != kFileBytes || fs::file_size(target) != kFileBytes) {
      static std::string error;
      error = "short read: " + std::to_string(done.load()) + " bytes, result " +
              std::to_string(tarvik::ToInt(link.GetMaster()->GetLastError()));
      state.SkipWithError(error.c_str());
    }
  }
  state.counters["limit_s"] = limit;
  state.counters["measured_s"] = elapsed / runs;
  state.counters["of_protocol_limit"] = limit * runs / elapsed;
  state.counters["peak_rss_growth_kb"] = static_cast<double>(rssGrowthKb);
  state.counters["rss_growth_of_file"] = static_cast<double>(rssGrowthKb) * 1024.0 / kFileBytes;
  logger.m_sim.Stop();
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_PacedCardRead)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
