#pragma once

#include <optional>

#include "core/devicelink/DeviceOutcome.h"
#include "core/devicelink/DeviceRequest.h"
#include "core/devicelink/ModbusError.h"
#include "core/devicelink/ModemStatus.h"

namespace tarvik {

// Whether a batch of device work goes on: the channels of a list, the steps
// of Read all, Write all and Write changed.
enum class EBatch { kGoOn, kEnd };

// The result of an exchange says the link is lost: a write or read error, no
// link object, a port not opened or a timeout (codes 32 to 35 and 40), or a
// modem status of no answer, a port read or write error, no modem channel or
// a port not opened (1, 2, 3, 5, 6).
bool IsLinkLostResult(ModbusError code, ModemStatus modem);

// A batch ends at the first exchange whose result says the link is lost: the
// next exchange would only wait out its time-outs again (a line that went
// quiet also has every later request probed for stale answers first). It
// ends as well at a cancelled exchange (code 41 or modem status 7), so that
// one Cancel ends the whole batch. Success, a refusal of the logger and a
// garbled answer let it go on.
bool EndsBatch(ModbusError code, ModemStatus modem);
// The same for the outcome of one device call: only a failed call ends it.
bool EndsBatch(const SDeviceOutcome& outcome);

// The batch after one command of it: `done` is the request with its outcome,
// none when the operator cancelled the command. A request that did not fail
// goes on, whatever codes it carries.
EBatch BatchAfter(const SDeviceRequest& done);
EBatch BatchAfter(const std::optional<SDeviceRequest>& done);

}  // namespace tarvik
