#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/base/CancelEvent.h"
#include "core/base/Subscription.h"
#include "core/devicelink/ChannelOperationalParameters.h"
#include "core/devicelink/TarvikDateTime.h"
#include "core/devicelink/TarvikState.h"
#include "core/operations/BackgroundRequest.h"

namespace tarvik {

class CModBusHelper;
struct SAppSettings;

// Serves the status displays' small requests (state, live values, clock,
// identification) one at a time on a worker thread of its own, so that the
// windows never wait for the logger. At most kMaxPending requests wait; the
// worker starts on demand and ends when nothing is left. While the device
// link has no open port the requests wait, and so does the worker: on the
// stop event and on the link's "port opened" signal, never on a timer.
class CBackgroundQueue {
 public:
  static constexpr std::size_t kMaxPending = 10;

  CBackgroundQueue(CModBusHelper& link, SAppSettings& settings);
  ~CBackgroundQueue();
  CBackgroundQueue(const CBackgroundQueue&) = delete;
  CBackgroundQueue& operator=(const CBackgroundQueue&) = delete;

  // Appends a copy of the request and starts the worker when it is not
  // running. False, dropping the request, when kMaxPending are waiting.
  bool Enqueue(const SBackgroundRequest& request);
  // Saves the settings' polling flag and clears it, drops the waiting
  // requests and stops the worker: the exchange in progress is cancelled and
  // its answer is dropped unreported. Does not wait for the worker.
  void Stop();
  // Puts back the polling flag that Stop saved.
  void RestorePolling();
  // Whether a pause (CPollingPause) holds the polling.
  bool IsPaused() const;
  // Waits until the worker thread has ended (it ends by itself once the
  // queue is empty or it was stopped). Not from a subscriber; with two
  // callers at once only one of them waits.
  void WaitForWorker();

  std::size_t PendingCount() const;
  // Whether a request of this command waits or is being served.
  bool Holds(DeviceCommand command) const;
  bool IsRunning() const;

  // --- Notifications ---
  // Each is called on the queue's worker once a request has been served
  // (never for a request dropped by Stop), with no lock of the queue and not
  // the device lock held. It hands over the served request, whose outcome
  // fields are filled in, and the answer (null when the exchange failed).
  // Subscribers must not block, and must not call WaitForWorker or the
  // destructor.

  // The logger's state: the status pane shows it, the connection panel and
  // the main window the request's outcome.
  CNotifier<const SBackgroundRequest&, const STarvikState*>& StateRead() { return m_stateRead; }
  // The live values of the 64 channels.
  CNotifier<const SBackgroundRequest&, const ChannelOperationalValues*>& LiveValuesRead() { return m_liveValuesRead; }
  // The logger's clock.
  CNotifier<const SBackgroundRequest&, const STarvikDateTime*>& ClockRead() { return m_clockRead; }
  // The logger's identification text (for the main window's caption).
  CNotifier<const SBackgroundRequest&, const std::string*>& IdentificationRead() { return m_identificationRead; }
  // A modem dial requested through the queue has ended; the request's
  // outcome says whether it connected (no number: failed, nothing dialed).
  CNotifier<const SBackgroundRequest&>& DialEnded() { return m_dialEnded; }

 private:
  friend class CPollingPause;
  void BeginPause();
  void EndPause();

  void Worker();
  // Waits until the port is open, the link says it opened, or the stop event
  // is set. True when the port is open.
  bool WaitForOpenPort();
  // Runs the request and, unless stopped meanwhile, tells its subscribers.
  void Serve(SBackgroundRequest request);
  void FillOutcome(SBackgroundRequest& request);

  CModBusHelper& m_link;
  SAppSettings& m_settings;

  CCancelEvent m_stop;        // set by Stop; the worker resets it
  CCancelEvent m_portOpened;  // set by the link when a port opens
  CSubscription m_portOpenedSubscription;

  mutable std::mutex m_lock;  // the fields below
  std::deque<SBackgroundRequest> m_pending;
  std::optional<DeviceCommand> m_serving;  // the command of the request being served
  bool m_running = false;
  std::thread m_worker;
  int m_pauses = 0;                  // pauses that hold the polling now
  bool m_pollingAfterPause = false;  // the flag to put back when the last ends

  CNotifier<const SBackgroundRequest&, const STarvikState*> m_stateRead;
  CNotifier<const SBackgroundRequest&, const ChannelOperationalValues*> m_liveValuesRead;
  CNotifier<const SBackgroundRequest&, const STarvikDateTime*> m_clockRead;
  CNotifier<const SBackgroundRequest&, const std::string*> m_identificationRead;
  CNotifier<const SBackgroundRequest&> m_dialEnded;
};

// Pauses the polling for as long as it lives (a command's busy dialog, a
// port change, the link's opening): the settings' polling flag is cleared,
// the waiting requests are dropped and the exchange in progress ends at
// once. Pauses nest; when the last one ends the flag is put back as it was
// before the first, unless the queue was stopped meanwhile (the link
// stopped: polling stays off).
class CPollingPause {
 public:
  // No queue: no pause.
  explicit CPollingPause(CBackgroundQueue* queue);
  ~CPollingPause();
  CPollingPause(const CPollingPause&) = delete;
  CPollingPause& operator=(const CPollingPause&) = delete;

 private:
  CBackgroundQueue* m_queue;
};

}  // namespace tarvik
