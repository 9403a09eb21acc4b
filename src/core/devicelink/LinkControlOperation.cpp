/*
 * Runs one link action on a worker and records how it ended. Work passes the operation's cancel
 * event to the calls that may wait, then fills the result members, which are to be read after the
 * run has completed.
 */
#include "core/devicelink/LinkControlOperation.h"

#include <string>

#include "core/devicelink/LinkSetup.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/devicelink/ModemConnectOperation.h"
#include "core/devicelink/ModemDialer.h"

namespace tarvik {

namespace {

// Dials on the operation's own thread with its cancel event, and remembers
// that it was asked to.
class CWorkerDialer : public IModemDialer {
 public:
  CWorkerDialer(CModBusHelper& link, CCancelEvent* cancel) : m_direct(link, cancel) {}
  // The flag is set before dialing, so a dial that fails still counts as asked for.
  bool Dial(const std::string& phone) override {
    asked = true;
    return m_direct.Dial(phone);
  }
  bool asked = false;

 private:
  CDirectModemDialer m_direct;
};

}  // namespace

CLinkControlOperation::CLinkControlOperation(CModBusHelper& link, ELinkAction action, const SAppSettings& settings,
                                             bool withSpeed)
    : m_link(link), m_action(action), m_settings(settings), m_withSpeed(withSpeed) {}

int CLinkControlOperation::Work() {
  m_portOpen = m_succeeded = m_dialDue = m_linkToBeStopped = false;
  CCancelEvent* cancel = GetCancelEvent();
  switch (m_action) {
    case ELinkAction::kOpen:
    case ELinkAction::kConfigure: {
      CWorkerDialer dialer(m_link, cancel);
      bool dialFailed = false;
      SLinkSetupServices services;
      services.dialer = &dialer;
      // Only notes the failure; stopping the link is left to whoever reads LinkToBeStopped.
      services.stopLink = [&dialFailed] { dialFailed = true; };
      services.cancel = cancel;
      if (m_action == ELinkAction::kOpen) {
        OpenLink(m_link, m_settings, services);
      } else {
        ConfigureLink(m_link, m_settings, m_withSpeed, false, services);
      }
      m_portOpen = m_link.IsPortOpenNow();
      // Both flags are needed: when the pause before the dial is cancelled, or a dial is refused,
      // stopLink is called, but in the first case the dialer was never asked.
      m_dialDue = dialer.asked || dialFailed;
      m_linkToBeStopped = dialFailed;
      m_succeeded = m_portOpen && !dialFailed;
      break;
    }
    case ELinkAction::kClose:
      m_succeeded = m_link.CloseConnection();
      m_portOpen = m_link.IsPortOpenNow();
      break;
    case ELinkAction::kHangUp:
      // The escape and the hang-up as one: no other exchange may slip in
      // between and find the modem in command mode.
      if (m_link.BeginOperation(cancel)) {
        // Runs only while this operation holds the device, and the unlock follows whether or not
        // the hang-up succeeded. If BeginOperation fails, m_succeeded stays false.
        m_succeeded = m_link.HangUpModem(cancel);
        m_link.UnlockDevice();
      }
      m_portOpen = m_link.IsPortOpenNow();
      break;
  }
  m_outcome = m_link.CallOutcome();
  // A failed action still returns 1, since 0 stands for cancellation alone.
  return IsCancelled() ? 0 : 1;
}

}  // namespace tarvik
