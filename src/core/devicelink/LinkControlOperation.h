#pragma once

#include "core/base/AppSettings.h"
#include "core/base/LongRunOperation.h"
#include "core/devicelink/DeviceOutcome.h"

namespace tarvik {

class CModBusHelper;

// What a link-control operation does to the link.
enum class ELinkAction : int {
  // (Re)opens the port named by the settings and configures it with speed
  // and dialing (OpenLink): the link started, another port chosen, the
  // network parameters applied while the port is closed.
  kOpen = 0,
  // Configures the open port from the settings without dialing
  // (ConfigureLink): the network parameters applied while the port is open.
  kConfigure = 1,
  // Ends the exchange in progress, hangs up a connected modem and closes the
  // port (CloseConnection): the link stopped.
  kClose = 2,
  // Switches the modem to command mode and hangs up (HangUpModem); the port
  // stays open.
  kHangUp = 3,
};

// Opens, configures or closes the link, or hangs its modem up, on a worker
// behind a busy dialog, so that the window's thread never waits for the
// device lock or for the line: closing waits for the exchange of another
// thread to end, a hang-up may take 15 s and more, a dial a minute. Each
// action runs its steps in their usual order. The settings are copied when
// the operation is made, on the thread that owns them; the worker never
// reads the shared record. Its progress counts nothing.
class CLinkControlOperation : public CLongRunDeviceOperation {
 public:
  // `withSpeed` is ConfigureLink's choice for kConfigure (the line speed of
  // the connection type, else 9600 baud); kOpen always sets the speed.
  CLinkControlOperation(CModBusHelper& link, ELinkAction action, const SAppSettings& settings, bool withSpeed = true);

  ELinkAction Action() const { return m_action; }

  // --- What the run did: read only after Run returned 1 (Completed()) ---

  // The port is open at the end.
  bool PortOpen() const { return m_portOpen; }
  // kClose: the port was closed; kHangUp: both the escape and the hang-up
  // were answered; kOpen and kConfigure: the port is open and configured,
  // and a dial that was due connected.
  bool Succeeded() const { return m_succeeded; }
  // kOpen on a modem link with a phone number: the dial was due. When it
  // did not connect (LinkToBeStopped) the link is to be stopped, as the
  // main window's Start/Stop command stops it.
  bool DialDue() const { return m_dialDue; }
  bool LinkToBeStopped() const { return m_linkToBeStopped; }
  // The outcome of the worker's last device call on the link (the hang-up,
  // the dial), as the status pane shows it; failed with 34 when the action
  // made no exchange.
  const SDeviceOutcome& Outcome() const { return m_outcome; }

 protected:
  // 1 unless cancelled (the action's own outcome is in the members above).
  int Work() override;

 private:
  CModBusHelper& m_link;
  const ELinkAction m_action;
  const SAppSettings m_settings;
  const bool m_withSpeed;

  bool m_portOpen = false;
  bool m_succeeded = false;
  bool m_dialDue = false;
  bool m_linkToBeStopped = false;
  SDeviceOutcome m_outcome;
};

}  // namespace tarvik
