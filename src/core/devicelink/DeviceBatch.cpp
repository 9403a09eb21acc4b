/*
 * Decides from the exchange code and the modem status whether a batch goes on, with every overload
 * ending in the same pair of checks.
 */
#include "core/devicelink/DeviceBatch.h"

namespace tarvik {

bool IsLinkLostResult(ModbusError code, ModemStatus modem) {
  switch (code) {
    case ModbusError::WriteFailed:
    case ModbusError::ReadFailed:
    case ModbusError::NotInitialized:
    case ModbusError::PortNotOpened:
    case ModbusError::Timeout:
      return true;
    default:
      break;
  }
  // Reached only when the code did not settle it, so a modem timeout counts as a lost link even
  // beside a successful code.
  switch (modem) {
    case ModemStatus::Timeout:
    case ModemStatus::ReadError:
    case ModemStatus::WriteError:
    case ModemStatus::NoModemChannel:
    case ModemStatus::PortNotOpened:
      return true;
    default:
      return false;
  }
}

bool EndsBatch(ModbusError code, ModemStatus modem) {
  return IsLinkLostResult(code, modem) || code == ModbusError::Cancelled || modem == ModemStatus::Cancelled;
}

bool EndsBatch(const SDeviceOutcome& outcome) { return outcome.failed && EndsBatch(outcome.error, outcome.modem); }

EBatch BatchAfter(const SDeviceRequest& done) {
  return done.failed && EndsBatch(done.resultCode, done.modemStatus) ? EBatch::kEnd : EBatch::kGoOn;
}

// An empty optional is tested first, so it ends the batch without being dereferenced.
EBatch BatchAfter(const std::optional<SDeviceRequest>& done) { return done ? BatchAfter(*done) : EBatch::kEnd; }

}  // namespace tarvik
