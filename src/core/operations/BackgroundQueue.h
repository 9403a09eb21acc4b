#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/devicelink/ChannelOperationalParameters.h"
#include "core/devicelink/ModbusError.h"
#include "core/devicelink/ModemStatus.h"
#include "core/devicelink/TarvikDateTime.h"
#include "core/devicelink/TarvikState.h"
#include "core/operations/BackgroundRequest.h"
#include "core/base/CancelEvent.h"

namespace tarvik {

class CModBusHelper;
struct SAppSettings;

// Serves the status displays' small requests (state, live values, clock,
// identification) one at a time on a worker thread of its own, so that the
// windows never wait for the logger. At most kMaxPending requests wait; the
// worker starts on demand and ends when nothing is left. While the device
// link has no open port the requests wait, and so does the worker: on the
// stop event and on the link's "port opened" signal, never on a timer.
//
// Receivers are called on the worker thread with the served request and its
// answer by value; they must not block (a window turns each call into a
// queued call on its own thread) and must not call Stop or the destructor.
class CBackgroundQueue {
 public:
  static constexpr std::size_t kMaxPending = 10;

  using StateReceiver = std::function<void(SBackgroundRequest, std::unique_ptr<STarvikState>)>;
  using LiveValuesReceiver = std::function<void(SBackgroundRequest, std::unique_ptr<ChannelOperationalValues>)>;
  using IdentificationReceiver = std::function<void(SBackgroundRequest, std::unique_ptr<std::string>)>;
  using ClockReceiver = std::function<void(SBackgroundRequest, std::unique_ptr<STarvikDateTime>)>;
  // The outcome of a state request (error code, modem code).
  using ResultReceiver = std::function<void(ModbusError, ModemStatus)>;
  // A modem dial requested through the queue has ended.
  using DialEndedReceiver = std::function<void(SBackgroundRequest)>;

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
  // Puts back the polling flag that Stop saved (a pause around card work).
  void RestorePolling();
  // Waits until the worker thread has ended (it ends by itself once the
  // queue is empty or it was stopped). Not from a receiver; with two callers
  // at once only one of them waits.
  void WaitForWorker();

  std::size_t PendingCount() const;
  bool IsRunning() const;

  // The main window's target is three receivers: identification, the state
  // request's outcome (after the second state target) and the dial's end.
  void SetStateReceiver(StateReceiver receiver);
  void SetLiveValuesReceiver(LiveValuesReceiver receiver);
  void SetClockReceiver(ClockReceiver receiver);
  void SetSecondStateReceiver(ResultReceiver receiver);
  void SetIdentificationReceiver(IdentificationReceiver receiver);
  void SetMainResultReceiver(ResultReceiver receiver);
  void SetDialEndedReceiver(DialEndedReceiver receiver);

 private:
  struct SReceivers {
    StateReceiver state;
    LiveValuesReceiver liveValues;
    ClockReceiver clock;
    ResultReceiver secondState;
    IdentificationReceiver identification;
    ResultReceiver mainResult;
    DialEndedReceiver dialEnded;
  };

  void Worker();
  // Waits until the port is open, the link says it opened, or the stop event
  // is set. True when the port is open.
  bool WaitForOpenPort();
  // Runs the request and, unless stopped meanwhile, tells its receivers.
  void Serve(SBackgroundRequest request);
  void FillOutcome(SBackgroundRequest& request);

  CModBusHelper& m_link;
  SAppSettings& m_settings;

  CCancelEvent m_stop;        // set by Stop; the worker resets it
  CCancelEvent m_portOpened;  // set by the link when a port opens

  mutable std::mutex m_lock;  // the fields below
  std::deque<SBackgroundRequest> m_pending;
  bool m_running = false;
  std::thread m_worker;
  SReceivers m_receivers;
};

}  // namespace tarvik
