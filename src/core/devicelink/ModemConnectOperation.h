#pragma once

#include <functional>
#include <string>

#include "core/devicelink/ModemDialer.h"
#include "core/base/LongRunOperation.h"

namespace tarvik {

class CModBusHelper;

// Dials the logger's modem: a connected modem is hung up first, then the
// number is dialed once. After a connection the master waits 50 ms before
// each request. The dial-ended receiver hears of the end either way. Its
// progress counts nothing.
class CModemConnectOperation : public CLongRunDeviceOperation {
 public:
  using DialEndedReceiver = std::function<void()>;

  CModemConnectOperation(CModBusHelper& link, std::string phone);

  // What the dial gave: read only after Run returned 1 (Completed()).
  bool IsConnected() const { return m_connected; }
  std::uint32_t GetConnectSpeed() const { return m_speed; }
  const std::string& GetPhoneNumber() const { return m_phone; }
  // Called on the worker thread; must not block.
  void SetDialEndedReceiver(DialEndedReceiver receiver) { m_dialEnded = std::move(receiver); }

 protected:
  // 1 unless cancelled; whether the modem connected is IsConnected().
  int Work() override;

 private:
  CModBusHelper& m_link;
  std::string m_phone;
  bool m_connected = false;
  std::uint32_t m_speed = 0;
  DialEndedReceiver m_dialEnded;
};

// Dials without a dialog: runs the modem connect operation in the calling
// thread (the console run). The optional event lets an interrupt end a long
// dial.
class CDirectModemDialer : public IModemDialer {
 public:
  explicit CDirectModemDialer(CModBusHelper& link, CCancelEvent* cancel = nullptr) : m_link(link), m_cancel(cancel) {}
  bool Dial(const std::string& phone) override;

 private:
  CModBusHelper& m_link;
  CCancelEvent* m_cancel;
};

}  // namespace tarvik
