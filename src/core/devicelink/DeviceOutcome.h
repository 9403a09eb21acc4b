#pragma once

#include "core/devicelink/ModbusError.h"
#include "core/devicelink/ModemStatus.h"

namespace tarvik {

// The outcome of one device call as it stood when the call's own exchanges
// ended, taken while the call still held the device lock.
struct SDeviceOutcome {
  // The master's last transaction failed, or on a modem connection the
  // modem's last command; always without a link.
  bool failed = true;
  ModbusError error = ModbusError::NotInitialized;
  // Success on a direct connection (the modem is not to blame there).
  ModemStatus modem = ModemStatus::NoModemChannel;
};

}  // namespace tarvik
