#pragma once

#include <functional>

namespace tarvik {

class CModBusHelper;
class IModemDialer;
struct SAppSettings;

// What the link set-up asks of the program around it. Every member may be
// empty.
struct SLinkSetupHooks {
  // Dials a modem link that has a phone number. Without a dialer (there is
  // no modem channel yet) such a link cannot connect: the dial counts as
  // failed.
  IModemDialer* dialer = nullptr;
  // A dial failed: the main window's Start/Stop command stops the link.
  std::function<void()> stopLink;
  // The link has been configured: the main window refreshes its link display.
  // Must not block.
  std::function<void()> refreshLinkDisplay;
};

// (Re)opens the port named by the settings' com_port, then configures it
// with speed and dialing. Runs on the main thread.
void OpenLink(CModBusHelper& link, const SAppSettings& settings, const SLinkSetupHooks& hooks);

// Configures the open port from the settings: line (the speed code of the
// connection type when `withSpeed`, else 9600 baud), the default timeouts
// of that line plus the answer delay, then for a direct connection retry
// count 2; for a modem connection retry count modem_repeat_count, doubled
// interval timeout, the modem delay added, and (with `withDialing` and a
// phone number) the dial. Refreshes the link display at the end. Does
// nothing at all when the link has no master yet or its port is not open.
void ConfigureLink(CModBusHelper& link, const SAppSettings& settings, bool withSpeed, bool withDialing,
                   const SLinkSetupHooks& hooks);

}  // namespace tarvik
