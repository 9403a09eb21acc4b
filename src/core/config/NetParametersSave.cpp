#include "core/config/NetParametersSave.h"

#include "core/base/AppSettings.h"
#include "core/base/SpeedTable.h"

namespace tarvik {

CNetParametersSave::CNetParametersSave(SAppSettings& settings, const SEntered& entered, bool linkRunning,
                                       std::int32_t modemSpeedInUse)
    : m_settings(settings), m_linkRunning(linkRunning), m_modemSpeedInUse(modemSpeedInUse) {
  m_previous = {settings.port_speed, settings.device_address, settings.call_delay};
  const bool direct = settings.IsDirectConnection();
  if (entered.baudEnabled || direct) settings.port_speed = entered.baud_code;
  settings.device_address = entered.address;
  settings.call_delay = entered.delay;

  m_baudChanged = settings.port_speed != m_previous.baud_code;
  m_changed = settings.device_address != m_previous.address || settings.call_delay != m_previous.delay ||
              (direct && m_baudChanged);
  m_writeDue = linkRunning && !(settings.net_parameters_synchronized && !m_changed);
}

SNetParameters CNetParametersSave::Record() const {
  return {m_settings.port_speed, m_settings.device_address, m_settings.call_delay};
}

void CNetParametersSave::WriteEnded(bool cancelled, bool failed, ModbusError error) {
  if (!cancelled && !failed) {
    m_settings.net_parameters_synchronized = true;
  } else if (!cancelled && error == ModbusError::Timeout) {
    m_settings.net_parameters_synchronized = false;
  } else {
    m_settings.port_speed = m_previous.baud_code;
    m_settings.device_address = m_previous.address;
    m_settings.call_delay = m_previous.delay;
    m_restored = true;
  }
}

bool CNetParametersSave::ModemSpeedDue(bool phoneDialled) const {
  return m_linkRunning && !m_settings.IsDirectConnection() && m_settings.net_parameters_synchronized && phoneDialled &&
         m_settings.modem_baud_rate != m_modemSpeedInUse;
}

std::uint32_t CNetParametersSave::ModemBaud() const { return BaudFromSpeedIndex(m_settings.modem_baud_rate); }

void CNetParametersSave::ModemSpeedEnded(bool cancelled, bool failed, ModemStatus status) {
  const bool accepted = !cancelled && (!failed || status == ModemStatus::Success || status == ModemStatus::Timeout);
  if (accepted) return;
  m_settings.modem_baud_rate = m_modemSpeedInUse;
  m_modemSpeedRestored = true;
}

std::optional<std::uint16_t> CNetParametersSave::ChangedAddress() const {
  if (m_settings.device_address == m_previous.address) return std::nullopt;
  return m_settings.device_address;
}

// Always with the speed: the settings then hold the speed the line uses, a
// baud code or a modem speed that could not be written having been put back.
// Configured without it, the line would fall to 9600 baud and lose a logger
// that answers at any other speed.
bool CNetParametersSave::ConfigureWithSpeed() const { return true; }

}  // namespace tarvik
