#include "SimulatedLogger.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "devicelink/ModbusCrc.h"
#include "devicelink/TermiosLine.h"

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

CSimulatedLogger::CSimulatedLogger(SSimSettings settings) : m_settings(std::move(settings)), m_registers(0x10000, 0) {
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
    int timeout = -1;
    if (!m_rx.empty()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(lastByte + kFrameGap - Clock::now());
      timeout = left.count() > 0 ? static_cast<int>(left.count()) : 0;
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
        if (m_rx.empty()) firstByte = Clock::now();
        lastByte = Clock::now();
        m_rx.insert(m_rx.end(), chunk, chunk + n);
      }
    } else if (r == 0) {
      gapPassed = true;
    }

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
    default:
      return Exception(function, kIllegalFunction);
  }
  AppendCrc(answer);
  return answer;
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
  {
    std::lock_guard guard(m_lock);
    ++m_requestCount;
    m_requestHeard.notify_all();
    m_lastRequest = raw;
    m_lastPadded = padded;
    drop = m_dropOnRequest;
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
  if (silent) return;
  // The request takes its wire time to arrive.
  const auto requestEnd = firstByte + ByteTime() * static_cast<long>(raw.size());
  if (pacing && !WaitUntil(requestEnd)) return;

  std::vector<std::uint8_t> answer = haveRaw     ? std::move(rawAnswer)
                                     : exception ? Exception(frame[1], exception)
                                                 : Execute(frame);
  std::chrono::milliseconds delay{0};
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
    delay = m_answerDelay;
  }
  auto answerStart = pacing ? requestEnd : Clock::now();
  if (delay.count()) {
    answerStart = Clock::now() + delay;
    if (!WaitUntil(answerStart)) return;
  }
  Send(answer, answerStart);
}

void CSimulatedLogger::Send(const std::vector<std::uint8_t>& bytes, Clock::time_point start) {
  const int fd = m_master.load();
  if (fd < 0) return;
  bool pacing;
  std::chrono::milliseconds gap;
  {
    std::lock_guard guard(m_lock);
    pacing = m_settings.pacing;
    gap = m_byteGap;
  }
  auto write = [fd](const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
      const ssize_t w = ::write(fd, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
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
  const auto byteTime = ByteTime();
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
