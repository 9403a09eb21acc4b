#pragma once

#include <cstdint>

namespace tarvik {

// What a device operation does. The numbers are fixed: the background queue
// uses the same ones, and 11 and 14 are not used.
enum class DeviceCommand : std::uint32_t {
  GetSlaveId = 0,
  ReadNetParameters = 1,
  ReadGlobalArchiveParameters = 2,
  ReadDateTime = 3,
  ReadIndividualArchiveParameters = 4,
  ReadAllChannels = 5,
  ReadChannelList = 6,  // the channel-list operation only
  ReadCurrentChannelParameters = 7,
  ReadChannelOperationalParameters = 8,
  ReadTarvikState = 9,
  ReadScheduleParameters = 10,
  GetCardStatus = 12,
  GetDirectoryListing = 13,
  WriteNetParameters = 15,
  WriteGlobalArchiveParameters = 16,
  WriteDateTime = 17,
  WriteIndividualArchiveParameters = 18,
  WriteChannelList = 19,
  WriteAllChannels = 20,
  WriteCurrentChannelParameters = 21,
  WriteDigitalSignatureKey = 22,
  WriteScheduleParameters = 23,
  AdjustCurrentChannels = 24,
  SetModemBaudRateAndConnect = 25,
  ModemConnectOutcome = 26,
};

}  // namespace tarvik
