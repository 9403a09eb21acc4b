/*
 * Turns a stored port name into the device that carries its bytes: serial without a network
 * scheme, otherwise TCP. The result is null when a network name's address does not parse, so
 * callers must check it.
 */
#include "core/devicelink/LineDevice.h"

#include "core/devicelink/ComPort.h"
#include "core/devicelink/LineAddress.h"
#include "core/devicelink/SerialLineDevice.h"
#include "core/devicelink/TcpLineDevice.h"

namespace tarvik {

std::unique_ptr<ILineDevice> MakeLineDevice(std::string_view storedName) {
  const ELineKind kind = LineKindOf(storedName);
  if (kind == ELineKind::kSerial) return std::make_unique<CSerialLineDevice>(CComPort::DevicePath(storedName));
  const std::optional<SHostPort> address = NetworkAddressOf(storedName);
  if (!address) return nullptr;
  return std::make_unique<CTcpLineDevice>(*address, kind == ELineKind::kTcpRfc2217);
}

}  // namespace tarvik
