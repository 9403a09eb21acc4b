#include "SimulatedLogger.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

#include "core/base/CodePage.h"
#include "core/devicelink/ModbusCrc.h"
#include "core/devicelink/TermiosLine.h"

namespace tarvik {

namespace {

// Logger's own constants.
constexpr std::uint8_t kReadRegisters = 0x03;
constexpr std::uint8_t kWriteRegisters = 0x10;
constexpr std::uint8_t kSlaveId = 0x11;
constexpr std::uint8_t kFileService = 0x47;
constexpr std::uint8_t kExceptionBit = 0x80;
constexpr std::uint8_t kIllegalFunction = 1;
constexpr std::uint8_t kIllegalAddress = 2;
constexpr std::uint8_t kIllegalValue = 3;
// A partial request older than this is dropped (the master gave up on it).
constexpr auto kFrameGap = std::chrono::milliseconds(100);

// File service: subfunctions, exception codes, sizes.
constexpr std::uint8_t kDirectoryInfo = 1;
constexpr std::uint8_t kDirectoryItem = 2;
constexpr std::uint8_t kReadFirst = 3;
constexpr std::uint8_t kReadNext = 4;
constexpr std::uint8_t kDelete = 5;
constexpr std::uint8_t kCardStatus = 6;
constexpr std::uint8_t kFileError = 4;
constexpr std::uint8_t kBeyondSize = 5;
constexpr std::uint8_t kNoMoreFiles = 6;
constexpr std::size_t kMaxAnswerData = 250;
constexpr std::size_t kChunkBytes = 246;
constexpr std::uint8_t kAttrDirectory = 0x10;
constexpr std::uint8_t kAttrArchive = 0x20;
constexpr std::uint8_t kPastTheFile = 0xEE;

// Register map.
constexpr unsigned kNetParameters = 0x0000;
constexpr unsigned kClock = 0x0080;
constexpr unsigned kChannels = 0x0100;
constexpr unsigned kCurrentInputs = 0x1100;
constexpr unsigned kLiveValues = 0x2000;
constexpr unsigned kLiveChannels = 64;
constexpr unsigned kState = 0x20C0;
constexpr unsigned kAdjustment = 0x3010;
constexpr unsigned kSchedule = 0x4000;
constexpr auto kAdjustmentTime = std::chrono::milliseconds(1400);
constexpr std::uint32_t kBaudOfCode[] = {1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};

bool Overlaps(unsigned start, unsigned count, unsigned first, unsigned n) {
  return start < first + n && first < start + count;
}

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutLe64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint16_t Word(const std::vector<std::uint8_t>& f, std::size_t at) {
  return static_cast<std::uint16_t>((f[at] << 8) | f[at + 1]);
}

void Signal(int fd) {
  const std::uint64_t one = 1;
  while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void Drain(int fd) {
  std::uint64_t value;
  while (::read(fd, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

}  // namespace

CSimulatedLogger::CSimulatedLogger(SSimSettings settings)
    : m_settings(std::move(settings)), m_registers(0x10000, 0), m_pinned(0x10000, false) {
  LoadDefaults();
  m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_stopFd < 0 || m_wakeFd < 0) std::abort();
}

CSimulatedLogger::~CSimulatedLogger() {
  Stop();
  ::close(m_stopFd);
  ::close(m_wakeFd);
}

bool CSimulatedLogger::Start() {
  if (m_thread.joinable()) return true;
  if (!OpenTerminal()) return false;
  m_thread = std::thread([this] { Serve(); });
  return true;
}

void CSimulatedLogger::Stop() {
  if (m_thread.joinable()) {
    Signal(m_stopFd);
    m_thread.join();
  }
  CloseTerminal();
  if (!m_settings.link.empty()) {
    std::error_code ec;
    std::filesystem::remove(m_settings.link, ec);
  }
}

bool CSimulatedLogger::OpenTerminal() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return false;
  char name[256];
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
    ::close(master);
    return false;
  }
  // Our own descriptor of the terminal keeps it alive between the program's
  // opens (a terminal nobody holds hangs up), and gives the line our speed.
  const int keeper = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (keeper < 0) {
    ::close(master);
    return false;
  }
  SLineSettings line;
  line.baud = m_settings.baud;
  ApplyRawLine(keeper, line);
  if (!m_settings.link.empty()) {
    std::error_code ec;
    const auto temp = m_settings.link.string() + ".new";
    std::filesystem::remove(temp, ec);
    std::filesystem::create_symlink(name, temp, ec);
    if (!ec) std::filesystem::rename(temp, m_settings.link, ec);
    if (ec) {
      ::close(keeper);
      ::close(master);
      return false;
    }
  }
  std::lock_guard guard(m_lock);
  m_terminalPath = name;
  m_slaveKeeper = keeper;
  m_master = master;
  return true;
}

void CSimulatedLogger::CloseTerminal() {
  std::lock_guard guard(m_lock);
  // Like the device node of an unplugged adapter, the link goes too.
  if (!m_settings.link.empty() && m_master >= 0) {
    std::error_code ec;
    std::filesystem::remove(m_settings.link, ec);
  }
  if (m_master >= 0) ::close(m_master.exchange(-1));
  if (m_slaveKeeper >= 0) ::close(m_slaveKeeper);
  m_slaveKeeper = -1;
  m_rx.clear();
  m_queuedAnswers.clear();
}

std::string CSimulatedLogger::PortPath() const {
  if (!m_settings.link.empty()) return m_settings.link.string();
  return TerminalPath();
}

std::string CSimulatedLogger::TerminalPath() const {
  std::lock_guard guard(m_lock);
  return m_terminalPath;
}

void CSimulatedLogger::SetRegister(std::uint16_t address, std::uint16_t value) {
  std::lock_guard guard(m_lock);
  m_registers[address] = value;
  m_pinned[address] = true;
}

std::uint8_t CSimulatedLogger::GetAddress() const {
  std::lock_guard guard(m_lock);
  return m_settings.address;
}

std::uint32_t CSimulatedLogger::GetBaud() const {
  std::lock_guard guard(m_lock);
  return m_settings.baud;
}

void CSimulatedLogger::RepeatLastEntry(bool on) {
  std::lock_guard guard(m_lock);
  m_repeatLastEntry = on;
}

void CSimulatedLogger::ReadBeyondSize(std::uint32_t bytes) {
  std::lock_guard guard(m_lock);
  m_readBeyond = bytes;
}

void CSimulatedLogger::UnterminatedNames(bool on) {
  std::lock_guard guard(m_lock);
  m_unterminated = on;
}

void CSimulatedLogger::CycleFolders(std::vector<std::string> names) {
  std::lock_guard guard(m_lock);
  m_cycleFolders = std::move(names);
}

bool CSimulatedLogger::ListCycledFolder(const std::filesystem::path& local) {
  std::error_code ec;
  if (std::find(m_cycleFolders.begin(), m_cycleFolders.end(), local.filename().string()) == m_cycleFolders.end() ||
      std::filesystem::exists(local, ec)) {
    return false;
  }
  m_listing = {SSimCardEntry{".", true, 0, {}}, SSimCardEntry{"..", true, 0, {}}};
  m_haveListing = true;
  return true;
}

int CSimulatedLogger::GetFileRequestCount(std::uint8_t subfunction) const {
  std::lock_guard guard(m_lock);
  return subfunction < 7 ? m_fileRequests[subfunction] : 0;
}

std::vector<std::string> CSimulatedLogger::GetDeletedPaths() const {
  std::lock_guard guard(m_lock);
  return m_deleted;
}

void CSimulatedLogger::LoadDefaults() {
  auto& r = m_registers;
  const auto code = std::find(std::begin(kBaudOfCode), std::end(kBaudOfCode), m_settings.baud);
  r[kNetParameters] = static_cast<std::uint16_t>(code == std::end(kBaudOfCode) ? 9 : code - std::begin(kBaudOfCode));
  r[kNetParameters + 1] = m_settings.address;
  r[kNetParameters + 2] = 1;
  // RS2 and archiving: 9600, address 16, delay 1, polling 1000 ms, archiving 10 s.
  r[0x40] = 3;
  r[0x43] = 16;
  r[0x44] = 1;
  r[0x46] = 1000;
  r[0x47] = 10;
  for (unsigned c = 0; c < 64; ++c) {
    const unsigned base = kChannels + 0x40 * c;
    r[base + 18] = 16;      // instrument address
    r[base + 19] = 1000;    // timeout, ms
    r[base + 30] = 0xFFFF;  // no Ravlen command
  }
  for (unsigned k = 0; k < 4; ++k) {
    const unsigned base = kCurrentInputs + 6 * k;
    r[base + 1] = 100;     // filter
    r[base + 4] = 0x42C8;  // maximum 100.0f, high word first
  }
  // Continuous archiving; four enabled ranges 0-5, 6-11, 12-17, 18-23 h.
  for (unsigned range = 0; range < 4; ++range) {
    const unsigned base = kSchedule + 1 + 7 * range;
    r[base] = 1;
    r[base + 3] = static_cast<std::uint16_t>(6 * range);
    r[base + 6] = static_cast<std::uint16_t>(6 * range + 5);
  }
  r[kState] = 0x02;  // started by power on
  for (unsigned i = 0; i < 16; ++i) {
    r[kState + 2 + i] = static_cast<std::uint16_t>(((0xA0 + 2 * i) << 8) | (0xA1 + 2 * i));
  }
  r[kState + 0x12] = m_settings.card.empty() ? 0x8000 : 0;
}

void CSimulatedLogger::Refresh(unsigned start, unsigned count) {
  auto set = [&](unsigned address, std::uint16_t value) {
    if (!m_pinned[address]) m_registers[address] = value;
  };
  if (Overlaps(start, count, kClock, 6)) {
    const std::time_t now = std::time(nullptr) + m_clockOffset.count();
    std::tm t{};
    localtime_r(&now, &t);
    set(kClock, static_cast<std::uint16_t>(t.tm_sec));
    set(kClock + 1, static_cast<std::uint16_t>(t.tm_min));
    set(kClock + 2, static_cast<std::uint16_t>(t.tm_hour));
    set(kClock + 3, static_cast<std::uint16_t>(t.tm_mday));
    set(kClock + 4, static_cast<std::uint16_t>(t.tm_mon + 1));
    set(kClock + 5, static_cast<std::uint16_t>(t.tm_year + 1900));
  }
  if (Overlaps(start, count, kLiveValues, 3 * kLiveChannels)) {
    // Every channel counts tenths of seconds from its own start value:
    // valid, signed 32-bit.
    const auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_started).count() / 100;
    for (unsigned c = 0; c < kLiveChannels; ++c) {
      const auto value = static_cast<std::uint32_t>(tenths + 100 * c);
      set(kLiveValues + 3 * c, 0x0020);
      set(kLiveValues + 3 * c + 1, static_cast<std::uint16_t>(value >> 16));
      set(kLiveValues + 3 * c + 2, static_cast<std::uint16_t>(value));
    }
  }
  if (Overlaps(start, count, kAdjustment, 1)) m_executeDelay = kAdjustmentTime;
}

void CSimulatedLogger::AfterWrite(unsigned start, unsigned count) {
  if (Overlaps(start, count, kClock, 6)) {
    std::tm t{};
    t.tm_sec = m_registers[kClock];
    t.tm_min = m_registers[kClock + 1];
    t.tm_hour = m_registers[kClock + 2];
    t.tm_mday = m_registers[kClock + 3];
    t.tm_mon = m_registers[kClock + 4] - 1;
    t.tm_year = m_registers[kClock + 5] - 1900;
    t.tm_isdst = -1;
    const std::time_t set = std::mktime(&t);
    if (set != static_cast<std::time_t>(-1)) m_clockOffset = std::chrono::seconds(set - std::time(nullptr));
    for (unsigned i = 0; i < 6; ++i) m_pinned[kClock + i] = false;
  }
  if (Overlaps(start, count, kNetParameters, 3)) m_moveAfterAnswer = true;
}

std::uint16_t CSimulatedLogger::GetRegister(std::uint16_t address) const {
  std::lock_guard guard(m_lock);
  return m_registers[address];
}

void CSimulatedLogger::AnswerNothing(int requests) {
  std::lock_guard guard(m_lock);
  m_noAnswer = requests;
}

void CSimulatedLogger::SetAnswerDelay(std::chrono::milliseconds delay) {
  std::lock_guard guard(m_lock);
  m_answerDelay = delay;
}

void CSimulatedLogger::AnswerLate(std::chrono::milliseconds delay, int requests, int fromRequest) {
  std::lock_guard guard(m_lock);
  m_lateDelay = delay;
  m_lateRequests = requests;
  m_lateFrom = fromRequest;
}

void CSimulatedLogger::AnswerLateAt(int request, std::chrono::milliseconds delay) {
  std::lock_guard guard(m_lock);
  m_lateAt[request] = delay;
}

void CSimulatedLogger::AnswerExceptionAt(int request, std::uint8_t code) {
  std::lock_guard guard(m_lock);
  m_exceptionAt[request] = code;
}

void CSimulatedLogger::BusyWhileLate(bool on) {
  std::lock_guard guard(m_lock);
  m_busyWhileLate = on;
}

void CSimulatedLogger::SuffixNoise(int bytes, int answers) {
  std::lock_guard guard(m_lock);
  m_suffixBytes = bytes;
  m_suffixAnswers = answers;
}

void CSimulatedLogger::MoveToNetParameters() {
  std::lock_guard guard(m_lock);
  const std::uint16_t code = m_registers[kNetParameters] & 0xFF;
  const std::uint16_t address = m_registers[kNetParameters + 1];
  if (code < std::size(kBaudOfCode)) m_settings.baud = kBaudOfCode[code];
  if (address >= 1 && address <= 247) m_settings.address = static_cast<std::uint8_t>(address);
}

int CSimulatedLogger::SendDueAnswers() {
  while (!m_queuedAnswers.empty()) {
    const auto left = m_queuedAnswers.front().due - Clock::now();
    if (left.count() > 0) {
      return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    const auto bytes = std::move(m_queuedAnswers.front().bytes);
    const bool move = m_queuedAnswers.front().moveAfter;
    m_queuedAnswers.pop_front();
    const auto byteTime = ByteTime();
    if (move) MoveToNetParameters();
    Send(bytes, Clock::now(), byteTime);
  }
  return -1;
}

void CSimulatedLogger::CorruptCrc(int answers) {
  std::lock_guard guard(m_lock);
  m_crcErrors = answers;
}

void CSimulatedLogger::PrefixNoise(int bytes, int answers) {
  std::lock_guard guard(m_lock);
  m_noiseBytes = bytes;
  m_noiseAnswers = answers;
}

void CSimulatedLogger::AnswerException(std::uint8_t code, int requests) {
  std::lock_guard guard(m_lock);
  m_exceptionCode = code;
  m_exceptionRequests = requests;
}

void CSimulatedLogger::AnswerRaw(std::vector<std::uint8_t> bytes) {
  std::lock_guard guard(m_lock);
  m_rawAnswers.push_back(std::move(bytes));
}

void CSimulatedLogger::SetByteGap(std::chrono::milliseconds gap) {
  std::lock_guard guard(m_lock);
  m_byteGap = gap;
}

void CSimulatedLogger::SetPacing(bool on) {
  std::lock_guard guard(m_lock);
  m_settings.pacing = on;
}

void CSimulatedLogger::DropLine() {
  if (!m_thread.joinable()) {
    CloseTerminal();
    return;
  }
  // The serving thread closes the terminal itself, so that it never polls a
  // descriptor that is gone.
  std::unique_lock wait(m_dropLock);
  m_dropNow = true;
  Signal(m_wakeFd);
  m_dropDone.wait(wait, [this] { return !m_dropNow; });
}

void CSimulatedLogger::DropLineOnRequest(int request, std::chrono::milliseconds comeBackAfter) {
  std::lock_guard guard(m_lock);
  m_dropAtRequest = request;
  m_comeBackAfter = comeBackAfter;
}

void CSimulatedLogger::DropLineOnNextRequest(std::chrono::milliseconds comeBackAfter) {
  std::lock_guard guard(m_lock);
  m_dropOnRequest = true;
  m_comeBackAfter = comeBackAfter;
}

bool CSimulatedLogger::RestoreLine() {
  if (m_master.load() >= 0) return true;
  if (!OpenTerminal()) return false;
  Signal(m_wakeFd);
  return true;
}

int CSimulatedLogger::GetRequestCount() const {
  std::lock_guard guard(m_lock);
  return m_requestCount;
}

bool CSimulatedLogger::WaitForRequestCount(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock guard(m_lock);
  return m_requestHeard.wait_for(guard, timeout, [&] { return m_requestCount >= count; });
}

std::vector<std::uint8_t> CSimulatedLogger::GetLastRequest() const {
  std::lock_guard guard(m_lock);
  return m_lastRequest;
}

bool CSimulatedLogger::GetLastPadded() const {
  std::lock_guard guard(m_lock);
  return m_lastPadded;
}

std::chrono::nanoseconds CSimulatedLogger::ByteTime() const {
  return std::chrono::nanoseconds(10'000'000'000LL / m_settings.baud);
}

bool CSimulatedLogger::AtOwnSpeed() const {
  std::uint32_t baud = 0;
  return ReadLineSpeed(m_master.load(), baud) && baud == m_settings.baud;
}

bool CSimulatedLogger::WaitUntil(Clock::time_point until) {
  pollfd p{m_stopFd, POLLIN, 0};
  while (true) {
    const auto left = until - Clock::now();
    if (left.count() <= 0) return true;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    const int r = ::ppoll(&p, 1, &ts, nullptr);
    if (r > 0) return false;
  }
}

int CSimulatedLogger::FrameLength() const {
  if (m_rx.size() < 2) return 0;
  switch (m_rx[1]) {
    case kReadRegisters:
      return 8;
    case kSlaveId:
      return 4;
    case kWriteRegisters:
      return m_rx.size() < 7 ? 0 : 9 + m_rx[6];
    case kFileService:
      return m_rx.size() < 4 ? 0 : 6 + m_rx[3];
    default:
      return -1;
  }
}

void CSimulatedLogger::Serve() {
  // Wake-ups on time to the microsecond: the pacing depends on them.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  Clock::time_point firstByte;
  Clock::time_point lastByte;
  std::uint8_t chunk[512];
  while (true) {
    const int fd = m_master.load();
    pollfd fds[3] = {{m_stopFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
    int timeout = SendDueAnswers();
    if (!m_rx.empty()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(lastByte + kFrameGap - Clock::now());
      const int gap = left.count() > 0 ? static_cast<int>(left.count()) : 0;
      if (timeout < 0 || gap < timeout) timeout = gap;
    }
    const int r = ::poll(fds, 3, timeout);
    if (r < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) break;
    if (fds[1].revents & POLLIN) {
      Drain(m_wakeFd);
      std::lock_guard wait(m_dropLock);
      if (m_dropNow) {
        CloseTerminal();
        m_dropNow = false;
        m_dropDone.notify_all();
      }
      continue;
    }
    bool gapPassed = false;
    if (fd >= 0 && (fds[2].revents & POLLIN)) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n > 0) {
        m_bytesHeard += static_cast<std::uint64_t>(n);
        if (m_rx.empty()) firstByte = Clock::now();
        lastByte = Clock::now();
        m_rx.insert(m_rx.end(), chunk, chunk + n);
      }
    } else if (r == 0) {
      gapPassed = true;
    }

    if (m_settings.modem && !m_dataMode.load()) {
      if (!ModemCommandMode(gapPassed)) break;
      continue;
    }
    if (m_settings.modem && ModemEscape(gapPassed)) continue;

    // Take every complete request from the input.
    while (!m_rx.empty() && m_master.load() >= 0) {
      int length = FrameLength();
      if (length < 0 && gapPassed) length = static_cast<int>(m_rx.size());  // unknown function: all that came
      if (length <= 0 || m_rx.size() < static_cast<std::size_t>(length)) {
        if (gapPassed) m_rx.clear();  // a fragment: the master gave up on it
        break;
      }
      std::size_t consumed = static_cast<std::size_t>(length);
      bool padded = false;
      if (length % 2 == 0) {
        // Requests come with odd lengths: an even frame is followed by 0x00.
        if (m_rx.size() == consumed && !gapPassed) break;
        if (m_rx.size() > consumed) {
          padded = m_rx[consumed] == 0x00;
          if (padded) ++consumed;
        }
      }
      std::vector<std::uint8_t> frame(m_rx.begin(), m_rx.begin() + length);
      std::vector<std::uint8_t> raw(m_rx.begin(), m_rx.begin() + static_cast<std::ptrdiff_t>(consumed));
      m_rx.erase(m_rx.begin(), m_rx.begin() + static_cast<std::ptrdiff_t>(consumed));
      Handle(frame, raw, padded, firstByte);
      firstByte = Clock::now();
    }
  }
}

void CSimulatedLogger::AppendCrc(std::vector<std::uint8_t>& frame) const {
  const std::uint16_t crc = ModbusCrc16(frame.data(), frame.size());
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

std::vector<std::uint8_t> CSimulatedLogger::Exception(std::uint8_t function, std::uint8_t code) const {
  std::vector<std::uint8_t> answer{m_settings.address, static_cast<std::uint8_t>(function | kExceptionBit), code};
  AppendCrc(answer);
  return answer;
}

std::vector<std::uint8_t> CSimulatedLogger::Execute(const std::vector<std::uint8_t>& frame) {
  const std::uint8_t function = frame[1];
  std::vector<std::uint8_t> answer{m_settings.address, function};
  std::lock_guard guard(m_lock);
  switch (function) {
    case kReadRegisters: {
      const unsigned start = Word(frame, 2);
      const unsigned count = Word(frame, 4);
      if (count < 1 || count > 125) return Exception(function, kIllegalValue);
      if (start + count > 0x10000) return Exception(function, kIllegalAddress);
      Refresh(start, count);
      answer.push_back(static_cast<std::uint8_t>(count * 2));
      for (unsigned i = 0; i < count; ++i) {
        answer.push_back(static_cast<std::uint8_t>(m_registers[start + i] >> 8));
        answer.push_back(static_cast<std::uint8_t>(m_registers[start + i]));
      }
      break;
    }
    case kWriteRegisters: {
      const unsigned start = Word(frame, 2);
      const unsigned count = Word(frame, 4);
      if (count < 1 || count > 123 || frame[6] != count * 2) return Exception(function, kIllegalValue);
      if (start + count > 0x10000) return Exception(function, kIllegalAddress);
      for (unsigned i = 0; i < count; ++i) m_registers[start + i] = Word(frame, 7 + 2 * i);
      AfterWrite(start, count);
      answer.insert(answer.end(), frame.begin() + 2, frame.begin() + 6);
      break;
    }
    case kSlaveId: {
      const std::size_t n = std::min<std::size_t>(m_settings.identification.size(), 250);
      answer.resize(3 + n);
      answer[2] = static_cast<std::uint8_t>(n);
      if (n) std::memcpy(answer.data() + 3, m_settings.identification.data(), n);
      break;
    }
    case kFileService: {
      std::uint8_t exception = 0;
      auto data = FileService(frame, exception);
      if (exception) return Exception(function, exception);
      answer.push_back(frame[2]);
      answer.push_back(static_cast<std::uint8_t>(data.size()));
      answer.insert(answer.end(), data.begin(), data.end());
      break;
    }
    default:
      return Exception(function, kIllegalFunction);
  }
  AppendCrc(answer);
  return answer;
}

bool CSimulatedLogger::CardPath(const std::string& wire, std::filesystem::path& local) const {
  if (m_settings.card.empty()) return false;
  const std::string text = FromDeviceName(wire.substr(0, wire.find('\0')));
  local = m_settings.card;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t to = text.find('\\', from);
    if (to == std::string::npos) to = text.size();
    const std::string part = text.substr(from, to - from);
    from = to + 1;
    if (part.empty()) continue;  // a doubled or trailing separator
    // The card has nothing above its root and no other separator.
    if (part == "." || part == ".." || part.find('/') != std::string::npos) return false;
    local /= part;
  }
  return true;
}

bool CSimulatedLogger::ListFolder(const std::filesystem::path& folder, bool root) {
  std::error_code ec;
  std::vector<SSimCardEntry> entries;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    SSimCardEntry e;
    e.name = it->path().filename().string();
    e.directory = it->is_directory(ec);
    if (!e.directory) e.size = static_cast<std::uint32_t>(it->file_size(ec));
    e.modified = it->last_write_time(ec);
    entries.push_back(std::move(e));
  }
  if (ec) return false;
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  if (!root) {
    const auto modified = std::filesystem::last_write_time(folder, ec);
    entries.insert(entries.begin(), {SSimCardEntry{".", true, 0, modified}, SSimCardEntry{"..", true, 0, modified}});
  }
  m_listing = std::move(entries);
  m_haveListing = true;
  return true;
}

std::vector<std::uint8_t> CSimulatedLogger::EntryData(const SSimCardEntry& entry, std::size_t index) const {
  std::vector<std::uint8_t> data;
  const std::uint16_t directoryValue = entry.directory ? static_cast<std::uint16_t>(index + 2) : 0;
  data.push_back(static_cast<std::uint8_t>(directoryValue >> 8));
  data.push_back(static_cast<std::uint8_t>(directoryValue));
  data.push_back(entry.directory ? kAttrDirectory : kAttrArchive);
  PutBe32(data, entry.size);
  const auto sys = std::chrono::file_clock::to_sys(entry.modified);
  const std::time_t when =
      std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
  std::tm t{};
  localtime_r(&when, &t);
  data.push_back(static_cast<std::uint8_t>(t.tm_sec));
  data.push_back(static_cast<std::uint8_t>(t.tm_min));
  data.push_back(static_cast<std::uint8_t>(t.tm_hour));
  data.push_back(static_cast<std::uint8_t>(t.tm_mday));
  data.push_back(static_cast<std::uint8_t>(t.tm_mon + 1));
  data.push_back(static_cast<std::uint8_t>(std::clamp(t.tm_year - 100, 0, 255)));
  std::string name = ToDevicePath(entry.name);
  name.resize(std::min(name.size(), kMaxAnswerData - data.size() - 1));
  data.insert(data.end(), name.begin(), name.end());
  if (!m_unterminated) data.push_back(0);
  return data;
}

std::vector<std::uint8_t> CSimulatedLogger::ReadChunk(std::uint32_t offset, std::uint8_t& exception) const {
  std::error_code ec;
  const auto actual = std::filesystem::file_size(m_openFile, ec);
  if (ec) {
    exception = kFileError;
    return {};
  }
  const std::uint64_t size = actual + m_readBeyond;
  if (offset > size) {
    exception = kBeyondSize;
    return {};
  }
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, size - offset));
  std::vector<std::uint8_t> data;
  PutBe32(data, offset);
  data.resize(4 + count, kPastTheFile);
  if (offset < actual) {
    std::ifstream in(m_openFile, std::ios::binary);
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(data.data() + 4),
            static_cast<std::streamsize>(std::min<std::uint64_t>(count, actual - offset)));
    if (!in) {
      exception = kFileError;
      return {};
    }
  }
  return data;
}

std::vector<std::uint8_t> CSimulatedLogger::FileService(const std::vector<std::uint8_t>& frame,
                                                        std::uint8_t& exception) {
  // frame: address, function, subfunction, byte count, data, CRC.
  const std::uint8_t sub = frame[2];
  const std::vector<std::uint8_t> request(frame.begin() + 4, frame.end() - 2);
  auto text = [&](std::size_t from) {
    return from <= request.size() ? std::string(request.begin() + static_cast<std::ptrdiff_t>(from), request.end())
                                  : std::string();
  };
  auto offsetAt0 = [&] {
    return static_cast<std::uint32_t>((request[0] << 24) | (request[1] << 16) | (request[2] << 8) | request[3]);
  };
  std::filesystem::path local;
  std::error_code ec;
  switch (sub) {
    case kDirectoryInfo: {
      // "folder\*.*": the pattern after the last separator selects all.
      std::string path = text(0);
      path = path.substr(0, path.find('\0'));
      const auto cut = path.rfind('\\');
      const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
      if (!CardPath(folder, local) || (!ListCycledFolder(local) && (!std::filesystem::is_directory(local, ec) ||
                                                                    !ListFolder(local, local == m_settings.card)))) {
        m_haveListing = false;
        exception = kFileError;
        return {};
      }
      if (m_listing.empty()) {
        exception = kNoMoreFiles;
        return {};
      }
      return EntryData(m_listing[0], 0);
    }
    case kDirectoryItem: {
      if (request.size() < 2 || !m_haveListing) {
        exception = kFileError;
        return {};
      }
      std::size_t item = Word(request, 0);
      if (item >= m_listing.size() && !m_cycleFolders.empty()) {
        const std::string& name = m_cycleFolders[(item - m_listing.size()) % m_cycleFolders.size()];
        return EntryData(SSimCardEntry{name, true, 0, {}}, item);
      }
      if (item >= m_listing.size()) {
        if (!m_repeatLastEntry || m_listing.empty()) {
          exception = kNoMoreFiles;
          return {};
        }
        item = m_listing.size() - 1;
      }
      return EntryData(m_listing[item], item);
    }
    case kReadFirst:
      if (request.size() < 5 || !CardPath(text(4), local) || !std::filesystem::is_regular_file(local, ec)) {
        m_openFile.clear();
        exception = kFileError;
        return {};
      }
      m_openFile = local;
      return ReadChunk(offsetAt0(), exception);
    case kReadNext:
      if (request.size() < 4 || m_openFile.empty()) {
        exception = kFileError;
        return {};
      }
      return ReadChunk(offsetAt0(), exception);
    case kDelete: {
      std::string path = text(0);
      path = path.substr(0, path.find('\0'));
      const bool folder = !path.empty() && path.back() == '\\';
      bool done = CardPath(path, local) && local != m_settings.card;
      if (done) {
        done = folder ? std::filesystem::is_directory(local, ec) && std::filesystem::is_empty(local, ec)
                      : std::filesystem::is_regular_file(local, ec);
      }
      if (done) done = std::filesystem::remove(local, ec);
      if (!done) {
        exception = kFileError;
        return {};
      }
      m_deleted.push_back(FromDeviceName(path));
      return {0};
    }
    case kCardStatus: {
      std::vector<std::uint8_t> data;
      struct statvfs fs {};
      if (m_settings.card.empty() || ::statvfs(m_settings.card.c_str(), &fs) != 0) {
        data.assign(17, 0);  // state 0: no usable card
        return data;
      }
      data.push_back(1);
      PutLe64(data, static_cast<std::uint64_t>(fs.f_blocks) * fs.f_frsize);
      PutLe64(data, static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize);
      return data;
    }
    default:
      exception = kIllegalFunction;
      return {};
  }
}

void CSimulatedLogger::Handle(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& raw, bool padded,
                              Clock::time_point firstByte) {
  if (frame.size() < 4 || frame[0] != m_settings.address) return;
  const std::uint16_t crc = ModbusCrc16(frame.data(), frame.size() - 2);
  if (frame[frame.size() - 2] != (crc & 0xFF) || frame[frame.size() - 1] != (crc >> 8)) return;
  if (m_settings.onlyOwnSpeed && !AtOwnSpeed()) return;  // at another speed we hear only noise

  bool drop = false;
  std::chrono::milliseconds comeBack{0};
  bool silent = false;
  bool pacing = false;
  std::uint8_t exception = 0;
  std::vector<std::uint8_t> rawAnswer;
  bool haveRaw = false;
  bool late = false;
  bool busyNow = false;
  std::chrono::milliseconds lateDelay{0};
  {
    std::lock_guard guard(m_lock);
    ++m_requestCount;
    if (frame[1] == kFileService && frame.size() > 4 && frame[2] < 7) ++m_fileRequests[frame[2]];
    m_requestHeard.notify_all();
    m_lastRequest = raw;
    m_lastPadded = padded;
    if (m_settings.modem && m_dropCarrierIn > 0 && --m_dropCarrierIn == 0) {
      m_dataMode = false;
      m_callUp = false;
      silent = true;
    }
    drop = m_dropOnRequest || (m_dropAtRequest > 0 && m_requestCount == m_dropAtRequest);
    comeBack = m_comeBackAfter;
    m_dropOnRequest = false;
    pacing = m_settings.pacing;
    if (!drop && m_noAnswer != 0) {
      silent = true;
      if (m_noAnswer > 0) --m_noAnswer;
    }
    if (!drop && !silent && m_exceptionRequests != 0) {
      exception = m_exceptionCode;
      if (m_exceptionRequests > 0) --m_exceptionRequests;
    }
    if (!drop && !silent && m_lateRequests != 0 && m_requestCount >= m_lateFrom) {
      late = true;
      if (m_lateRequests > 0) --m_lateRequests;
    }
    lateDelay = m_lateDelay;
    if (auto it = m_exceptionAt.find(m_requestCount); it != m_exceptionAt.end() && !drop && !silent) {
      exception = it->second;
    }
    if (auto it = m_lateAt.find(m_requestCount); it != m_lateAt.end() && !drop && !silent) {
      late = true;
      lateDelay = it->second;
    }
    if (m_busyWhileLate && !drop && !silent && !m_queuedAnswers.empty()) busyNow = true;
    if (!drop && !silent && !exception && !m_rawAnswers.empty()) {
      rawAnswer = std::move(m_rawAnswers.front());
      m_rawAnswers.pop_front();
      haveRaw = true;
    }
  }
  if (drop) {
    CloseTerminal();
    if (comeBack.count() && WaitUntil(Clock::now() + comeBack)) OpenTerminal();
    return;
  }
  if (silent) {
    if (m_settings.modem && !m_callUp.load()) SendText("\r\nNO CARRIER\r\n");
    return;
  }
  // The request takes its wire time to arrive.
  const auto requestEnd = firstByte + ByteTime() * static_cast<long>(raw.size());
  if (pacing && !WaitUntil(requestEnd)) return;

  m_executeDelay = std::chrono::milliseconds(0);
  m_moveAfterAnswer = false;
  std::vector<std::uint8_t> answer = haveRaw     ? std::move(rawAnswer)
                                     : exception ? Exception(frame[1], exception)
                                                 : Execute(frame);
  std::chrono::milliseconds delay = m_executeDelay;
  {
    std::lock_guard guard(m_lock);
    if (!haveRaw && m_crcErrors != 0) {
      answer.back() ^= 0x5A;
      if (m_crcErrors > 0) --m_crcErrors;
    }
    if (m_noiseAnswers != 0) {
      answer.insert(answer.begin(), static_cast<std::size_t>(m_noiseBytes), kNoiseByte);
      if (m_noiseAnswers > 0) --m_noiseAnswers;
    }
    delay += m_answerDelay;
    if (m_suffixAnswers != 0) {
      answer.insert(answer.end(), static_cast<std::size_t>(m_suffixBytes), 0x00);
      if (m_suffixAnswers > 0) --m_suffixAnswers;
    }
  }
  if (busyNow) {
    // Still working on a queued answer: refused at once.
    Send(Exception(frame[1], 8), Clock::now(), ByteTime());
    return;
  }
  // A late answer, or any answer behind one, waits in the queue; the
  // requests that come meanwhile are heard and queued behind it.
  if (late || !m_queuedAnswers.empty()) {
    const auto now = Clock::now();
    auto due = now + delay + (late ? lateDelay : std::chrono::milliseconds(0));
    if (!m_queuedAnswers.empty() && due < m_queuedAnswers.back().due) due = m_queuedAnswers.back().due;
    m_queuedAnswers.push_back({due, std::move(answer), m_moveAfterAnswer});
    return;
  }
  auto answerStart = pacing ? requestEnd : Clock::now();
  if (delay.count()) {
    answerStart = Clock::now() + delay;
    if (!WaitUntil(answerStart)) return;
  }
  // The new network parameters take effect once the write was answered. The
  // answer goes out at the old speed; nothing can reach us before its last
  // byte, so the move is made before it is written, and whoever waited for
  // the answer finds the logger already moved.
  const auto byteTime = ByteTime();
  if (m_moveAfterAnswer) MoveToNetParameters();
  Send(answer, answerStart, byteTime);
}

// --- The modem front end ---

void CSimulatedLogger::SetDialDelay(std::chrono::milliseconds delay) {
  std::lock_guard guard(m_lock);
  m_settings.dialDelay = delay;
}

void CSimulatedLogger::FailDials(int dials) {
  std::lock_guard guard(m_lock);
  m_failDials = dials;
}

void CSimulatedLogger::ConnectOnlyDials(int dials) {
  std::lock_guard guard(m_lock);
  m_connectOnly = dials;
}

void CSimulatedLogger::ModemAnswerRaw(std::string bytes) {
  std::lock_guard guard(m_lock);
  m_modemRaw.push_back(std::move(bytes));
}

void CSimulatedLogger::DropCarrier() {
  {
    std::lock_guard guard(m_lock);
    if (!m_callUp) return;
    m_callUp = false;
    m_dataMode = false;
  }
  SendText("\r\nNO CARRIER\r\n");
}

void CSimulatedLogger::DropCarrierOnRequest(int requests) {
  std::lock_guard guard(m_lock);
  m_dropCarrierIn = requests;
}

bool CSimulatedLogger::IsCallUp() const { return m_callUp.load(); }

bool CSimulatedLogger::IsInDataMode() const { return m_dataMode.load(); }

std::vector<std::string> CSimulatedLogger::GetModemCommands() const {
  std::lock_guard guard(m_lock);
  return m_modemCommands;
}

int CSimulatedLogger::GetDialCount() const {
  std::lock_guard guard(m_lock);
  return m_dials;
}

void CSimulatedLogger::SendText(std::string_view text) {
  const int fd = m_master.load();
  if (fd < 0) return;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  Send(std::vector<std::uint8_t>(p, p + text.size()), Clock::now(), ByteTime());
}

bool CSimulatedLogger::TakeEscape(bool gapPassed) {
  // The escape is three '+' with the line quiet after them.
  static constexpr std::string_view kEscape = "+++";
  if (!gapPassed || m_rx.size() != kEscape.size() || !std::equal(kEscape.begin(), kEscape.end(), m_rx.begin())) {
    return false;
  }
  m_rx.clear();
  std::lock_guard guard(m_lock);
  m_modemCommands.emplace_back(kEscape);
  return true;
}

bool CSimulatedLogger::ModemEscape(bool gapPassed) {
  // Anything but the escape is data for the logger.
  if (!TakeEscape(gapPassed)) return false;
  m_dataMode = false;
  ModemAnswer("\r\nOK\r\n");
  return true;
}

bool CSimulatedLogger::TakeRawAnswer(std::string& answer) {
  std::lock_guard guard(m_lock);
  if (m_modemRaw.empty()) return false;
  answer = std::move(m_modemRaw.front());
  m_modemRaw.pop_front();
  return true;
}

void CSimulatedLogger::ModemAnswer(std::string answer) {
  TakeRawAnswer(answer);
  SendText(answer);
}

bool CSimulatedLogger::ModemCommandMode(bool gapPassed) {
  while (true) {
    const auto cr = std::find(m_rx.begin(), m_rx.end(), static_cast<std::uint8_t>('\r'));
    if (cr == m_rx.end()) break;
    std::string line(m_rx.begin(), cr);
    m_rx.erase(m_rx.begin(), cr + 1);
    // Anything before "AT" is noise (a modem hears the line in command mode
    // too); a line without it is not a command.
    std::string upper = line;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto at = upper.find("AT");
    if (at == std::string::npos) {
      m_commandModeNoise += line.size() + 1;
      continue;
    }
    m_commandModeNoise += at;
    line = line.substr(at);
    upper = upper.substr(at);
    {
      std::lock_guard guard(m_lock);
      m_modemCommands.push_back(line);
    }
    if (upper.rfind("ATD", 0) == 0) {
      std::chrono::milliseconds delay;
      bool fail;
      std::uint32_t speed;
      {
        std::lock_guard guard(m_lock);
        ++m_dials;
        delay = m_settings.dialDelay;
        fail = m_failDials != 0 || (m_connectOnly >= 0 && m_dials > m_connectOnly);
        if (m_failDials > 0) --m_failDials;
        speed = m_settings.connectSpeed ? m_settings.connectSpeed : m_settings.baud;
      }
      if (!WaitUntil(Clock::now() + delay)) return false;
      std::string answer = fail ? "\r\nNO CARRIER\r\n" : "\r\nCONNECT " + std::to_string(speed) + "\r\n";
      // A made-up answer: the call does not come up.
      const bool connected = !TakeRawAnswer(answer) && !fail;
      m_callUp = connected;
      m_dataMode = connected;
      m_rx.clear();
      SendText(answer);
      if (m_dataMode.load()) return true;  // the rest is data
      continue;
    }
    if (upper.rfind("ATH", 0) == 0) {
      m_callUp = false;
      ModemAnswer("\r\nOK\r\n");
      continue;
    }
    if (upper.rfind("AT+IPR=", 0) == 0) {
      const std::string rate = upper.substr(7);
      const bool digits =
          !rate.empty() && std::all_of(rate.begin(), rate.end(), [](char c) { return c >= '0' && c <= '9'; });
      ModemAnswer(digits ? "\r\nOK\r\n" : "\r\nERROR\r\n");
      continue;
    }
    if (upper == "ATO" && m_callUp.load()) {
      m_dataMode = true;
      ModemAnswer("\r\nCONNECT\r\n");
      return true;
    }
    ModemAnswer("\r\nOK\r\n");
  }
  if (TakeEscape(gapPassed)) {
    // An escape in command mode is not a command: some modems say so.
    ModemAnswer("\r\nERROR\r\n");
  } else if (gapPassed) {
    m_commandModeNoise += m_rx.size();
    m_rx.clear();
  }
  return true;
}

void CSimulatedLogger::Send(const std::vector<std::uint8_t>& bytes, Clock::time_point start,
                            std::chrono::nanoseconds byteTime) {
  const int fd = m_master.load();
  if (fd < 0) return;
  bool pacing;
  std::chrono::milliseconds gap;
  {
    std::lock_guard guard(m_lock);
    pacing = m_settings.pacing;
    gap = m_byteGap;
  }
  auto write = [this, fd](const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
      const ssize_t w = ::write(fd, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      m_bytesSent += static_cast<std::uint64_t>(w);
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  };
  if (gap.count()) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i && !WaitUntil(Clock::now() + gap)) return;
      if (!write(&bytes[i], 1)) return;
    }
    return;
  }
  if (!pacing) {
    write(bytes.data(), bytes.size());
    return;
  }
  // A byte reaches the other end one byte time after the one before it; the
  // bytes due by the time we wake go out together.
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const auto now = Clock::now();
    std::size_t due = now > start ? static_cast<std::size_t>((now - start) / byteTime) : 0;
    if (due > bytes.size()) due = bytes.size();
    if (due > sent) {
      if (!write(bytes.data() + sent, due - sent)) return;
      sent = due;
      continue;
    }
    if (!WaitUntil(start + byteTime * static_cast<long>(sent + 1))) return;
  }
}

}  // namespace tarvik
