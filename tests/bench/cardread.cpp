// Reading a 1 MB card file from the simulated logger, both directions paced
// at 115200 baud, against the protocol's limit for that file: every chunk's
// request (with its padding byte) and answer at 10 bits per byte, plus the
// pre-send delay per request. Also the growth of the peak resident memory
// during the read, against the file's size (the read holds one chunk), and
// the processor time the reading thread spends per chunk. The same read
// through ser2net (raw TCP, when it is installed) against the read over the
// pseudo-terminal directly, in the same run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <memory>
#include <string>

#include "DescriptorSink.h"
#include "SimLink.h"
#include "TcpBridge.h"
#include "core/base/CodePage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kAddress = tarvik::test::CSimLink::kAddress;
constexpr std::uint32_t kBaud = 115200;
constexpr std::uint32_t kFileBytes = 1 << 20;
constexpr std::uint32_t kChunk = 246;
const std::string kCardPath = "\\Архив\\2026-12-15.csv";

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// ser2net in front of the logger's terminal, raw TCP on a free loopback port;
// stopped when it goes. Port 0 when ser2net is not there.
class CSer2net {
 public:
  CSer2net(const fs::path& folder, const std::string& device, std::uint32_t baud) {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    ::close(probe);
    const fs::path config = folder / "ser2net.yaml";
    std::ofstream(config) << "connection: &logger\n  accepter: tcp(nodelay),127.0.0.1," << port
                          << "\n  connector: serialdev," << device << "," << baud << "n81,local"
                          // Each frame goes on at once, not after a gathering delay.
                          << "\n  options:\n    chardelay: false\n";
    m_pid = ::fork();
    if (m_pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execlp("ser2net", "ser2net", "-n", "-u", "-c", config.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 100 && m_pid > 0; ++i) {
      const int s = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in to = address;
      to.sin_port = htons(static_cast<std::uint16_t>(port));
      const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
      ::close(s);
      if (up) {
        m_port = port;
        break;
      }
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        break;
      }
      ::usleep(100000);
    }
    // ser2net opens the device for one client at a time: give it back.
    ::usleep(200000);
  }
  ~CSer2net() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  int Port() const { return m_port; }

 private:
  pid_t m_pid = -1;
  int m_port = 0;
};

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
  // 0: the terminal directly; 1: ser2net; 2: the tests' own raw bridge,
  // which moves what it reads at once (the cost of our TCP side alone).
  const bool throughSer2net = state.range(0) == 1;
  const bool throughBridge = state.range(0) == 2;
  const auto fileBytes = static_cast<std::uint32_t>(state.range(1));
  std::string folder = (fs::temp_directory_path() / "tarvik-cardread-XXXXXX").string();
  if (!::mkdtemp(folder.data())) std::abort();
  const fs::path card = fs::path(folder) / "card";
  fs::create_directories(card / "Архив");
  {
    std::mt19937 random(7);
    std::ofstream out(card / "Архив" / "2026-12-15.csv", std::ios::binary);
    for (std::uint32_t i = 0; i < fileBytes; ++i) out.put(static_cast<char>(random()));
  }

  tarvik::SSimSettings settings = tarvik::test::CSimLink::CardSettings(card);
  settings.pacing = true;
  tarvik::test::CSimLink logger(settings);
  if (!logger.Open(kBaud)) std::abort();
  tarvik::CModBusHelper& link = logger.m_link;
  std::unique_ptr<CSer2net> server;
  std::unique_ptr<tarvik::test::CTcpBridge> bridge;
  if (throughBridge) {
    link.CloseConnection();
    bridge = std::make_unique<tarvik::test::CTcpBridge>(logger.m_sim.PortPath(), kBaud);
    if (!link.ChangePort(bridge->PortName()) || !link.GetPort()->IsOpen()) {
      state.SkipWithError("no connection to the bridge");
      return;
    }
    tarvik::SLineSettings line;
    line.baud = kBaud;
    link.SetSettings(line, true);
  }
  if (throughSer2net) {
    // The device server holds the logger's terminal; the link talks to it.
    link.CloseConnection();
    server = std::make_unique<CSer2net>(fs::path(folder), logger.m_sim.PortPath(), kBaud);
    if (!server->Port()) {
      state.SkipWithError("ser2net is not installed");
      return;
    }
    if (!link.ChangePort("tcp://127.0.0.1:" + std::to_string(server->Port())) || !link.GetPort()->IsOpen()) {
      state.SkipWithError("no connection to ser2net");
      return;
    }
    tarvik::SLineSettings line;
    line.baud = kBaud;
    link.SetSettings(line, true);
  }

  tarvik::SFileInfo info;
  if (!link.GetDirectoryInfo(kAddress, "\\Архив\\*.*", info, true)) std::abort();
  for (std::uint16_t item = 1; info.name != "2026-12-15.csv"; ++item)
    if (!link.GetDirectoryItemInfo(kAddress, item, info, true)) std::abort();

  const double pathBytes = static_cast<double>(tarvik::ToDeviceText(kCardPath).size());
  const std::uint32_t chunks = (fileBytes + kChunk - 1) / kChunk;
  const double limit = WireBytes(fileBytes, static_cast<std::size_t>(pathBytes)) * 10.0 / kBaud +
                       chunks * link.GetMaster()->GetPreSendDelay() / 1000.0;
  const fs::path target = fs::path(folder) / "copy";
  double elapsed = 0;
  double cpu = 0;
  long rssGrowthKb = 0;
  int runs = 0;
  for (auto _ : state) {
    const int fd = ::open(target.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    std::atomic<std::uint64_t> done{0};
    const long rssBefore = PeakRssKb();
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    tarvik::SCardFileRead read{kCardPath, info};
    read.totalDone = &done;
    link.ReadFile(kAddress, read, tarvik::test::DescriptorSink(fd));
    cpu += ThreadCpuSeconds() - cpuStart;
    elapsed += std::chrono::duration<double>(Clock::now() - start).count();
    rssGrowthKb = std::max(rssGrowthKb, PeakRssKb() - rssBefore);
    ::close(fd);
    ++runs;
    if (done.load() != fileBytes || fs::file_size(target) != fileBytes) {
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
  state.counters["rss_growth_of_file"] = static_cast<double>(rssGrowthKb) * 1024.0 / fileBytes;
  // The reading thread's processor time per chunk, and its share of a core.
  state.counters["cpu_ms_per_chunk"] = cpu * 1000.0 / runs / chunks;
  state.counters["cpu_of_core"] = cpu / elapsed;
  link.CloseConnection();
  server.reset();
  bridge.reset();
  logger.m_sim.Stop();
  std::error_code ec;
  fs::remove_all(folder, ec);
}
// {0: over the terminal, 1: through ser2net} × file size. The 64 KB reads
// come first: the direct and the ser2net figure of one run side by side.
BENCHMARK(BM_PacedCardRead)
    ->ArgNames({"via", "bytes"})
    ->Args({0, 64 << 10})
    ->Args({1, 64 << 10})
    ->Args({2, 64 << 10})
    ->Args({0, kFileBytes})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
