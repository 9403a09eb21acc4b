#pragma once

#include "core/devicelink/DeviceRequest.h"
#include "core/base/LongRunOperation.h"

namespace tarvik {

class CModBusHelper;

// Reads or writes a list of archive channels, one channel at a time, telling
// its progress receiver which item starts and which has finished.
//  - WriteChannelList: input the records to write; result the (success,
//    channel number) pairs of the channels tried, in list order. A refused
//    channel does not stop the list.
//  - any other command reads: input the channel numbers; result one record
//    per number in the same order, a default record with channel number -1
//    where the read failed or was not tried.
// The list ends at the first channel whose exchange says the link is lost (a
// timeout, no port: the rules of DeviceBatch.h): the channels after it would
// only wait out their time-outs. The request's outcome is then that
// channel's.
// Cancelling only sets the stop event; the list ends before its next item,
// the request keeps what was done and is failed with the cancelled code. Its
// progress counts the channels of the list done, the item being the channel
// at hand as the operator numbers it (from 1).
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
  // Whether the failed exchange of `channel` ends the list.
  bool LinkLostAt(int channel) const;
  // The run was cancelled: the request says so; returns 0.
  int Cancelled();
  // The list has ended: the outcome of its last exchange into the request.
  int Ended(const CCancelEvent* stop);

  CModBusHelper& m_link;
  SDeviceRequest m_request;
};

}  // namespace tarvik
