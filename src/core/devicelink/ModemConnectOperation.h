#pragma once

#include <string>

#include "core/base/LongRunOperation.h"
#include "core/base/Subscription.h"
#include "core/devicelink/ModemDialer.h"

namespace tarvik {

class CModBusHelper;

// Dials the logger's modem: a connected modem is hung up first, then the
// number is dialed once. After a connection the master waits 50 ms before
// each request. DialEnded tells of the end either way. Its progress counts
// nothing.
class CModemConnectOperation : public CLongRunDeviceOperation {
 public:
  CModemConnectOperation(CModBusHelper& link, std::string phone);

  // What the dial gave: read only after Run returned 1 (Completed()).
  bool IsConnected() const { return m_connected; }
  std::uint32_t GetConnectSpeed() const { return m_speed; }
  const std::string& GetPhoneNumber() const { return m_phone; }
  // The dial has ended, connected or not (a waiting modem delay may be
  // applied now). Called on the worker, device lock not held; subscribers
  // must not block.
  CNotifier<>& DialEnded() { return m_dialEnded; }

 protected:
  // 1 unless cancelled; whether the modem connected is IsConnected().
  int Work() override;

 private:
  CModBusHelper& m_link;
  std::string m_phone;
  bool m_connected = false;
  std::uint32_t m_speed = 0;
  CNotifier<> m_dialEnded;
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
