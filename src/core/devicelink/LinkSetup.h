#pragma once

#include <string>

#include <functional>

namespace tarvik {

class CCancelEvent;
class CModBusHelper;
class IModemDialer;
struct SAppSettings;

// What the link set-up asks of the program around it. Each is used on the
// thread that sets the link up; every member may be empty.
struct SLinkSetupServices {
  // Dials a modem link that has a phone number. Without a dialer (there is
  // no modem channel yet) such a link cannot connect: the dial counts as
  // failed.
  IModemDialer* dialer = nullptr;
  // A dial failed: the link is to be stopped (the main window's Start/Stop
  // command).
  std::function<void()> stopLink;
  // Ends the pause before a dial early, and then nothing is dialed, and ends
  // a network connect (the event of the operation that sets the link up on
  // a worker).
  const CCancelEvent* cancel = nullptr;
};

// The port name the settings stand for: com_port, or for a TCP connection
// "tcp://host:port" / "rfc2217://host:port" from tcp_address and tcp_mode.
std::string LinkPortName(const SAppSettings& settings);

// (Re)opens the port named by the settings (LinkPortName), then configures
// it with speed and dialing; `services.cancel` also ends a network connect. Waits for the device lock, and for a dial: run it
// on a worker where a window waits for it (CLinkControlOperation).
void OpenLink(CModBusHelper& link, const SAppSettings& settings, const SLinkSetupServices& services);

// Configures the open port from the settings: line (the speed code of the
// connection type when `withSpeed`, else 9600 baud), the default timeouts
// of that line plus the answer delay, then for a direct connection retry
// count 2; for a modem connection retry count modem_repeat_count, doubled
// interval timeout, the modem delay added, and (with `withDialing` and a
// phone number) the dial. Ends with the link's LinkConfigured notification.
// Does nothing at all when the link has no master yet or its port is not
// open.
void ConfigureLink(CModBusHelper& link, const SAppSettings& settings, bool withSpeed, bool withDialing,
                   const SLinkSetupServices& services);

}  // namespace tarvik
