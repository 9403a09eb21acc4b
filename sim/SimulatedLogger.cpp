#include "SimulatedLogger.h"

#include <poll.h>
#include <sys/prctl.h>

#include <cerrno>

namespace tarvik {

namespace {

// A partial request older than this is dropped (the master gave up on it).
constexpr auto kFrameGap = std::chrono::milliseconds(100);
constexpr std::uint8_t kBusy = 8;

}  // namespace

CSimulatedLogger::CSimulatedLogger(SSimSettings settings)
    : m_modemInFront(settings.modem),
      m_onlyOwnSpeed(settings.onlyOwnSpeed),
      m_line(settings.baud, settings.pacing, settings.link),
      m_modem(m_line, settings.dialDelay, settings.connectSpeed),
      m_registers(settings.baud, settings.address, !settings.card.empty()),
      m_card(settings.card, m_faults),
      m_slave(settings.address, std::move(settings.identification), m_registers, m_card) {}

CSimulatedLogger::~CSimulatedLogger() { Stop(); }

bool CSimulatedLogger::Start() {
  if (m_thread.joinable()) return true;
  if (!m_line.Open()) return false;
  m_thread = std::thread([this] { Serve(); });
  return true;
}

void CSimulatedLogger::Stop() {
  if (m_thread.joinable()) {
    m_line.RequestStop();
    m_thread.join();
  }
  CloseLine();
  m_line.RemoveLink();
}

void CSimulatedLogger::CloseLine() {
  m_line.Close();
  m_rx.clear();
  m_queuedAnswers.clear();
}

void CSimulatedLogger::DropLine() {
  if (!m_thread.joinable()) {
    CloseLine();
    return;
  }
  // The serving thread closes the terminal itself, so that it never polls a
  // descriptor that is gone.
  std::unique_lock wait(m_dropLock);
  m_dropNow = true;
  m_line.Wake();
  m_dropDone.wait(wait, [this] { return !m_dropNow; });
}

bool CSimulatedLogger::RestoreLine() {
  if (m_line.IsUp()) return true;
  if (!m_line.Open()) return false;
  m_line.Wake();
  return true;
}

void CSimulatedLogger::MoveToNetParameters() {
  std::uint32_t baud = m_line.Baud();
  std::uint8_t address = m_slave.Address();
  m_registers.NetParameters(baud, address);
  m_line.SetBaud(baud);
  m_slave.SetAddress(address);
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
    const auto byteTime = m_line.ByteTime();
    if (move) MoveToNetParameters();
    m_line.Send(bytes, Clock::now(), byteTime);
  }
  return -1;
}

void CSimulatedLogger::Serve() {
  // Wake-ups on time to the microsecond: the pacing depends on them.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  Clock::time_point firstByte;
  Clock::time_point lastByte;
  std::uint8_t chunk[512];
  while (true) {
    const int fd = m_line.Descriptor();
    pollfd fds[3] = {{m_line.StopEvent(), POLLIN, 0}, {m_line.WakeEvent(), POLLIN, 0}, {fd, POLLIN, 0}};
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
      m_line.TakeWake();
      std::lock_guard wait(m_dropLock);
      if (m_dropNow) {
        CloseLine();
        m_dropNow = false;
        m_dropDone.notify_all();
      }
      continue;
    }
    bool gapPassed = false;
    if (fd >= 0 && (fds[2].revents & POLLIN)) {
      const ssize_t n = m_line.Read(chunk, sizeof chunk);
      if (n > 0) {
        if (m_rx.empty()) firstByte = Clock::now();
        lastByte = Clock::now();
        m_rx.insert(m_rx.end(), chunk, chunk + n);
      }
    } else if (r == 0) {
      gapPassed = true;
    }

    if (m_modemInFront && !m_modem.IsInDataMode()) {
      if (!m_modem.CommandMode(m_rx, gapPassed)) break;
      continue;
    }
    if (m_modemInFront && m_modem.Escape(m_rx, gapPassed)) continue;

    // Take every complete request from the input.
    while (!m_rx.empty() && m_line.IsUp()) {
      int length = CSimSlave::FrameLength(m_rx);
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

void CSimulatedLogger::Handle(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& raw, bool padded,
                              Clock::time_point firstByte) {
  if (!m_slave.IsForUs(frame)) return;
  if (m_onlyOwnSpeed && !m_line.AtOwnSpeed()) return;  // at another speed we hear only noise

  // Everything that becomes of the request is settled before it counts as
  // heard: whoever waits for it finds its faults already taken.
  const int request = m_slave.RequestCount() + 1;
  const bool carrierDropped = m_modemInFront && m_modem.DataRequest();
  CSimFaults::SFate fate = m_faults.Decide(request, carrierDropped, !m_queuedAnswers.empty());
  const bool pacing = m_line.Pacing();
  m_slave.Heard(frame, raw, padded);
  if (fate.dropLine) {
    CloseLine();
    if (fate.comeBackAfter.count() && m_line.WaitUntil(Clock::now() + fate.comeBackAfter)) m_line.Open();
    return;
  }
  if (fate.silent) {
    if (m_modemInFront) m_modem.RequestUnanswered();
    return;
  }
  // The request takes its wire time to arrive.
  const auto requestEnd = firstByte + m_line.ByteTime() * static_cast<long>(raw.size());
  if (pacing && !m_line.WaitUntil(requestEnd)) return;

  CSimSlave::SAnswer answer = fate.haveRaw     ? CSimSlave::SAnswer{std::move(fate.raw)}
                              : fate.exception ? CSimSlave::SAnswer{m_slave.Exception(frame[1], fate.exception)}
                                               : m_slave.Execute(frame);
  const std::chrono::milliseconds delay = answer.prepareTime + m_faults.Spoil(answer.bytes, fate.haveRaw);
  if (fate.busy) {
    // Still working on a queued answer: refused at once.
    m_line.Send(m_slave.Exception(frame[1], kBusy), Clock::now(), m_line.ByteTime());
    return;
  }
  // A late answer, or any answer behind one, waits in the queue; the
  // requests that come meanwhile are heard and queued behind it.
  if (fate.late || !m_queuedAnswers.empty()) {
    const auto now = Clock::now();
    auto due = now + delay + (fate.late ? fate.lateDelay : std::chrono::milliseconds(0));
    if (!m_queuedAnswers.empty() && due < m_queuedAnswers.back().due) due = m_queuedAnswers.back().due;
    m_queuedAnswers.push_back({due, std::move(answer.bytes), answer.moveAfter});
    return;
  }
  auto answerStart = pacing ? requestEnd : Clock::now();
  if (delay.count()) {
    answerStart = Clock::now() + delay;
    if (!m_line.WaitUntil(answerStart)) return;
  }
  // The new network parameters take effect once the write was answered. The
  // answer goes out at the old speed; nothing can reach us before its last
  // byte, so the move is made before it is written, and whoever waited for
  // the answer finds the logger already moved.
  const auto byteTime = m_line.ByteTime();
  if (answer.moveAfter) MoveToNetParameters();
  m_line.Send(answer.bytes, answerStart, byteTime);
}

}  // namespace tarvik
