#pragma once

#include "core/devicelink/DeviceRequest.h"
#include "core/base/LongRunOperation.h"

namespace tarvik {

class CModBusHelper;

// One device command run on a worker thread: the request's command with its
// address and input, the outcome (failed flag, result code, modem status) and
// the result stored back into the request. Its progress counts nothing.
class CDeviceOperation : public CLongRunDeviceOperation {
 public:
  CDeviceOperation(CModBusHelper& link, SDeviceRequest request);

  // The request, with the outcome and the result stored back into it: read
  // them only after Run returned 1 (Completed()).
  SDeviceRequest& Request() { return m_request; }
  const SDeviceRequest& Request() const { return m_request; }

  // The outcome of the calling thread's last device call on `link` into
  // `request`: the failed flag and code (failed with 34 without a master)
  // and the modem status (5 on a modem connection without a modem channel).
  static void StoreOutcome(CModBusHelper& link, SDeviceRequest& request);
  static ModemStatus LinkModemStatus(CModBusHelper& link);
  // The link's last exchange, whichever thread made it, failed: the
  // master's, or on a modem connection also the modem's last command (always
  // without a link). For displays and for an outcome of work done elsewhere.
  static bool LinkFailed(CModBusHelper& link);

 protected:
  // 1 when the stop event is not set at the end (the request then tells
  // whether the command succeeded), 0 when it was cancelled.
  int Work() override;

 private:
  // Runs the command; false when it failed by itself (missing input, a
  // command this operation does not run), in which case it ran nothing.
  bool Execute(const CCancelEvent* stop);

  CModBusHelper& m_link;
  SDeviceRequest m_request;
};

}  // namespace tarvik
