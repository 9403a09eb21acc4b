#include "core/operations/BackgroundQueue.h"

#include <algorithm>

#include <poll.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "core/devicelink/DeviceOperation.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/base/AppSettings.h"

namespace tarvik {

namespace {

// Waits without limit until one of the two events is set.
void WaitForEither(const CCancelEvent& a, const CCancelEvent& b) {
  pollfd fds[2] = {{a.fd(), POLLIN, 0}, {b.fd(), POLLIN, 0}};
  while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

CBackgroundQueue::CBackgroundQueue(CModBusHelper& link, SAppSettings& settings) : m_link(link), m_settings(settings) {
  m_portOpenedSubscription = m_link.PortOpened().Subscribe([this] { m_portOpened.Set(); });
}

CBackgroundQueue::~CBackgroundQueue() {
  m_portOpenedSubscription.Reset();
  Stop();
  WaitForWorker();
}

bool CBackgroundQueue::Enqueue(const SBackgroundRequest& request) {
  std::lock_guard guard(m_lock);
  if (m_pending.size() >= kMaxPending) return false;
  m_pending.push_back(request);
  if (m_running) return true;
  // The previous worker cleared the running flag as its last step under this
  // lock, so joining it here is short.
  if (m_worker.joinable()) m_worker.join();
  m_stop.Reset();
  try {
    m_worker = std::thread([this] { Worker(); });
    m_running = true;
  } catch (const std::system_error&) {
    // No thread now: the request waits for the next Enqueue.
  }
  return true;
}

void CBackgroundQueue::Stop() {
  std::lock_guard guard(m_lock);
  m_settings.polling_allowed_saved = m_settings.polling_allowed;
  m_settings.polling_allowed = false;
  // A stop during a pause outlives it.
  m_pollingAfterPause = false;
  m_pending.clear();
  // The worker passes this event to its exchange, which ends at once.
  m_stop.Set();
}

void CBackgroundQueue::RestorePolling() {
  std::lock_guard guard(m_lock);
  m_settings.polling_allowed = m_settings.polling_allowed_saved;
}

bool CBackgroundQueue::IsPaused() const {
  std::lock_guard guard(m_lock);
  return m_pauses > 0;
}

void CBackgroundQueue::BeginPause() {
  std::lock_guard guard(m_lock);
  if (m_pauses++ == 0) m_pollingAfterPause = m_settings.polling_allowed;
  m_settings.polling_allowed = false;
  m_pending.clear();
  m_stop.Set();
}

void CBackgroundQueue::EndPause() {
  std::lock_guard guard(m_lock);
  if (m_pauses == 0) return;
  if (--m_pauses == 0) m_settings.polling_allowed = m_pollingAfterPause;
}

CPollingPause::CPollingPause(CBackgroundQueue* queue) : m_queue(queue) {
  if (m_queue) m_queue->BeginPause();
}

CPollingPause::~CPollingPause() {
  if (m_queue) m_queue->EndPause();
}

void CBackgroundQueue::WaitForWorker() {
  std::thread worker;
  {
    std::lock_guard guard(m_lock);
    worker = std::move(m_worker);
  }
  if (worker.joinable()) worker.join();
}

std::size_t CBackgroundQueue::PendingCount() const {
  std::lock_guard guard(m_lock);
  return m_pending.size();
}

bool CBackgroundQueue::Holds(DeviceCommand command) const {
  std::lock_guard guard(m_lock);
  if (m_serving == command) return true;
  return std::any_of(m_pending.begin(), m_pending.end(),
                     [command](const SBackgroundRequest& r) { return r.command == command; });
}

bool CBackgroundQueue::IsRunning() const {
  std::lock_guard guard(m_lock);
  return m_running;
}

void CBackgroundQueue::Worker() {
  while (true) {
    {
      std::lock_guard guard(m_lock);
      if (m_stop.IsSet()) {
        // Stop emptied the queue under this lock; whatever is pending now was
        // enqueued after it and is served.
        m_stop.Reset();
      }
      if (m_pending.empty()) {
        m_running = false;
        return;
      }
    }
    if (!WaitForOpenPort()) continue;
    SBackgroundRequest request;
    {
      std::lock_guard guard(m_lock);
      if (m_pending.empty() || m_stop.IsSet()) continue;
      request = std::move(m_pending.front());
      m_pending.pop_front();
      m_serving = request.command;
    }
    Serve(std::move(request));
    std::lock_guard guard(m_lock);
    m_serving.reset();
  }
}

bool CBackgroundQueue::WaitForOpenPort() {
  if (m_link.IsPortOpen(&m_stop)) return true;
  m_portOpened.Reset();
  // A port opened between the look and the reset has signalled already.
  if (m_link.IsPortOpen(&m_stop)) return true;
  WaitForEither(m_stop, m_portOpened);
  return false;
}

void CBackgroundQueue::FillOutcome(SBackgroundRequest& request) {
  // The outcome of this worker's own call, whatever other threads did on the
  // link since.
  const SDeviceOutcome outcome = m_link.CallOutcome();
  request.linkFailed = outcome.failed;
  request.errorCode = outcome.error;
  request.modemCode = outcome.modem;
}

void CBackgroundQueue::Serve(SBackgroundRequest request) {
  const CCancelEvent* stop = &m_stop;
  const std::uint8_t address = request.address;
  switch (request.command) {
    case DeviceCommand::GetSlaveId: {
      const auto answer = m_link.GetSlaveId(address, stop);
      if (stop->IsSet()) return;
      FillOutcome(request);
      m_identificationRead.Notify(request, answer.get());
      return;
    }
    case DeviceCommand::ReadDateTime: {
      const auto answer = m_link.ReadDateTime(address, stop);
      if (stop->IsSet()) return;
      FillOutcome(request);
      m_clockRead.Notify(request, answer.get());
      return;
    }
    case DeviceCommand::ReadChannelOperationalParameters: {
      const auto answer = m_link.ReadChannelOperationalParameters(address, stop);
      if (stop->IsSet()) return;
      FillOutcome(request);
      m_liveValuesRead.Notify(request, answer.get());
      return;
    }
    case DeviceCommand::ReadTarvikState: {
      const auto answer = m_link.ReadTarvikState(address, stop);
      if (stop->IsSet()) return;
      FillOutcome(request);
      m_stateRead.Notify(request, answer.get());
      return;
    }
    case DeviceCommand::ModemConnectOutcome: {
      // The dial alone: whoever queues it has hung up a call that was up.
      // Without a number there is nothing to dial.
      bool called = false;
      if (!request.phone.empty()) {
        m_link.ModemConnect(request.phone, stop);
        called = true;
      }
      if (stop->IsSet()) return;
      FillOutcome(request);
      if (!called) request.linkFailed = true;
      request.phone.clear();
      m_dialEnded.Notify(request);
      return;
    }
    default:
      // Not a request of this queue: it fails and nobody is told.
      return;
  }
}

}  // namespace tarvik
