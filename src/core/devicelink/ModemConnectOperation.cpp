#include "core/devicelink/ModemConnectOperation.h"

#include "core/devicelink/ModBusHelper.h"

namespace tarvik {

CModemConnectOperation::CModemConnectOperation(CModBusHelper& link, std::string phone)
    : m_link(link), m_phone(std::move(phone)) {}

int CModemConnectOperation::Work() {
  m_connected = false;
  m_speed = 0;
  const CCancelEvent* stop = GetCancelEvent();
  if (stop->IsSet()) return 0;
  // Hang-up and dial as one: no other exchange may slip in between and find
  // the modem in command mode.
  if (m_link.BeginOperation(stop)) {
    if (m_link.IsModemConnected()) m_link.HangUpModem(stop);
    m_speed = m_link.ModemConnect(m_phone, stop);
    if (m_speed != 0) {
      m_connected = true;
      m_link.GetMaster()->SetPreSendDelay(CModBusHelper::kModemPreSendDelayMs);
    }
    m_link.UnlockDevice();
  }
  m_dialEnded.Notify();
  return stop->IsSet() ? 0 : 1;
}

bool CDirectModemDialer::Dial(const std::string& phone) {
  CModemConnectOperation dial(m_link, phone);
  return dial.Run(m_cancel) == 1 && dial.IsConnected();
}

}  // namespace tarvik
