#pragma once

#include <cstdint>
#include <string>

#include "core/devicelink/DeviceCommand.h"
#include "core/devicelink/ModbusError.h"
#include "core/devicelink/ModemStatus.h"

namespace tarvik {

// A request of the background queue and, once served, its outcome. The queue
// keeps its own copy of what was enqueued and hands the served copy to the
// receiver by value, so a window may refill its own request at any time.
struct SBackgroundRequest {
  // GetSlaveId, ReadDateTime, ReadChannelOperationalParameters,
  // ReadTarvikState or ModemConnectOutcome (the modem dial); any other
  // command fails without traffic.
  DeviceCommand command = DeviceCommand::ReadTarvikState;
  std::uint8_t address = 16;
  // The number to dial (the modem dial only); cleared once used.
  std::string phone;

  // The outcome: the exchange failed (or the command is not served here),
  // the modem channel's last status (5 without one) and the master's last
  // code (34 without a master).
  bool linkFailed = false;
  ModemStatus modemCode = ModemStatus::NoModemChannel;
  ModbusError errorCode = ModbusError::NotInitialized;
};

}  // namespace tarvik
