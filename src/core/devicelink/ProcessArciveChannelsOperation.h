#pragma once

#include "core/devicelink/DeviceRequest.h"
#include "core/base/LongRunOperation.h"

namespace tarvik {

class CModBusHelper;

// Reads or writes a list of archive channels, one channel at a time, telling
// its progress receiver which item starts and which has finished.
//  - WriteChannelList: input the records to write; result the (success,
//    channel number) pairs in list order. A failure does not stop the list.
//  - any other command reads: input the channel numbers; result one record
//    per number in the same order, a default record with channel number -1
//    where the read failed.
// Cancelling only sets the stop event; the list ends before its next item,
// and the request keeps what was done. Its progress counts the channels of
// the list done, the item being the channel at hand as the operator numbers
// it (from 1).
class CProcessArciveChannelsOperation : public CLongRunOperation {
 public:
  CProcessArciveChannelsOperation(CModBusHelper& link, SDeviceRequest request);

  // The request with the outcome and the result: read them only after Run
  // returned 1 (Completed()); a cancelled run leaves a part in them.
  SDeviceRequest& Request() { return m_request; }
  const SDeviceRequest& Request() const { return m_request; }
  bool IsWrite() const { return m_request.command == DeviceCommand::WriteChannelList; }

 protected:
  // 1 when the stop event is not set at the end (a missing list fails the
  // request, not the run), 0 when it was cancelled.
  int Work() override;

 private:
  int Write(const CCancelEvent* stop);
  int Read(const CCancelEvent* stop);

  CModBusHelper& m_link;
  SDeviceRequest m_request;
};

}  // namespace tarvik
