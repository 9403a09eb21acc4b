// The modem operations of the device link.
#include <string>

#include "core/base/CodePage.h"
#include "core/devicelink/ModBusHelper.h"

namespace tarvik {

std::string CModBusHelper::GetPhoneNumber() {
  std::lock_guard guard(m_phoneLock);
  return m_phoneNumber;
}

bool CModBusHelper::SetModemSerialBaudRate(std::string_view baud, const CCancelEvent* stop) {
  if (baud.empty() || baud.size() > kMaxModemBaudText) return false;
  if (!BeginOperation(stop)) return false;
  SUnlockOnExit unlock{*this};
  return m_modem->Command(std::string("+IPR=").append(baud), true, &CModemLink::IsOk, stop);
}

std::uint32_t CModBusHelper::ModemConnect(const std::string& phone, const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return 0;
  SUnlockOnExit unlock{*this};
  // The far modem may take most of a minute to answer and train.
  const bool lengthened = IncreaseReadTimeout(kDialTimeMs);
  std::uint32_t speed = 0;
  // A number with anything but dial characters is refused by the modem link
  // without a byte sent: a CR in it would end the dial and give the modem
  // commands of its own.
  if (m_modem->Dial(ToDeviceText(phone), &CModemLink::IsConnect, stop)) {
    speed = CModemLink::ConnectSpeed(m_modem->GetAnswer());
  }
  if (lengthened) DecreaseReadTimeout(kDialTimeMs);
  {
    std::lock_guard guard(m_phoneLock);
    m_phoneNumber = phone;
  }
  m_modemConnected = speed != 0;
  // A new call carries nothing the logger sent during the last one.
  if (speed != 0) m_master->SetInStep();
  m_modemLinkBroken = false;
  return speed;
}

bool CModBusHelper::ModemDisconnect(const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return false;
  SUnlockOnExit unlock{*this};
  const bool lengthened = IncreaseReadTimeout(kHangUpTimeMs);
  const bool ok = m_modem->Command("H", true, &CModemLink::IsOk, stop);
  if (lengthened) DecreaseReadTimeout(kHangUpTimeMs);
  if (ok) m_modemConnected = false;
  return ok;
}

bool CModBusHelper::ModemSwitchToCommandMode(const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return false;
  SUnlockOnExit unlock{*this};
  return m_modem->Command(CModemLink::kEscape, true, &CModemLink::IsOkOrError, stop);
}

bool CModBusHelper::HangUpModem(const CCancelEvent* stop) {
  const bool escaped = ModemSwitchToCommandMode(stop);
  const bool hungUp = ModemDisconnect(stop);
  return escaped && hungUp;
}

bool CModBusHelper::RedialModem(const CCancelEvent* stop) {
  m_modemLinkBroken = false;
  if (m_modemConnected) HangUpModem(stop);
  return ModemConnect(GetPhoneNumber(), stop) != 0;
}

}  // namespace tarvik
