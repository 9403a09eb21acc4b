#include "devicelink/ScanForDeviceOperation.h"

#include "devicelink/ModBusHelper.h"
#include "shell/SpeedTable.h"

namespace tarvik {

CScanForDeviceOperation::CScanForDeviceOperation(CModBusHelper& link, std::uint8_t address, std::uint32_t callDelay)
    : m_link(link), m_address(address), m_callDelay(callDelay) {}

int CScanForDeviceOperation::Work() {
  const CCancelEvent* stop = GetCancelEvent();
  if (stop->IsSet()) return 0;
  m_found.reset();
  SLineSettings line;
  m_link.ReadSettings(line);
  int index = 0;
  for (const int code : kScanOrder) {
    if (IOperationProgress* progress = Progress()) progress->OnItemStarting(code, index);
    ++index;
    line.baud = BaudFromSpeedIndex(code);
    m_link.SetSettings(line, true);
    SCommTimeouts timeouts;
    if (m_link.ReadTimeouts(timeouts)) {
      timeouts.ReadTotalTimeoutConstant += 2 * m_callDelay;
      m_link.SetTimeouts(timeouts);
    }
    if (m_link.GetSlaveId(m_address, stop)) {
      m_found = code;
      break;
    }
    if (stop->IsSet()) return 0;
  }
  return stop->IsSet() ? 0 : 1;
}

}  // namespace tarvik
