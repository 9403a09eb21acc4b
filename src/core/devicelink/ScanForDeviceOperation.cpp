/*
 * Tries the line speeds in scan order until the logger answers an identification request, keeping
 * the other line settings as they were read at the start.
 */
#include "core/devicelink/ScanForDeviceOperation.h"

#include <string>

#include "core/devicelink/ModBusHelper.h"
#include "core/base/SpeedTable.h"

namespace tarvik {

CScanForDeviceOperation::CScanForDeviceOperation(CModBusHelper& link, std::uint8_t address, std::uint32_t callDelay)
    : m_link(link), m_address(address), m_callDelay(callDelay) {}

int CScanForDeviceOperation::Work() {
  const CCancelEvent* stop = GetCancelEvent();
  if (stop->IsSet()) return 0;
  m_found.reset();
  Report().Start(EProgressUnit::kSpeeds, kScanOrder.size());
  SLineSettings line;
  m_link.ReadSettings(line);
  int index = 0;
  for (const int code : kScanOrder) {
    ItemStarting().Notify(code, index);
    ++index;
    line.baud = BaudFromSpeedIndex(code);
    Report().BeginItem(std::to_string(line.baud));
    m_link.SetSettings(line, true);
    SCommTimeouts timeouts;
    // Read back after each speed change, so the extra delay is added to freshly computed timeouts
    // and does not pile up; a delay of 50 adds 100.
    if (m_link.ReadTimeouts(timeouts)) {
      timeouts.ReadTotalTimeoutConstant += 2 * m_callDelay;
      m_link.SetTimeouts(timeouts);
    }
    const bool answered = m_link.GetSlaveId(m_address, stop) != nullptr;
    Report().AddDone(1);
    if (answered) {
      m_found = code;
      break;
    }
    if (stop->IsSet()) return 0;
  }
  // A stop set by now makes the run cancelled even if the last attempt found the logger.
  return stop->IsSet() ? 0 : 1;
}

}  // namespace tarvik
