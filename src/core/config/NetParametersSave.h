#pragma once

#include <cstdint>
#include <optional>

#include "core/devicelink/LinkControlOperation.h"
#include "core/devicelink/ModbusError.h"
#include "core/devicelink/ModemStatus.h"
#include "core/devicelink/NetParameters.h"

namespace tarvik {

struct SAppSettings;

// The Save of the connection panel (also the Save step of "write all" and
// "write changed"), one decision after the other, on the window's thread:
//
//   CNetParametersSave save(settings, entered, linkRunning, modemSpeedInUse);
//   if (save.WriteDue()) { run the write of save.Record() at save.WriteAddress();
//                          save.WriteEnded(cancelled, failed, error); }
//   if (save.ModemSpeedDue(phoneDialled)) { run the modem speed command with
//                          save.ModemBaud(); save.ModemSpeedEnded(cancelled, failed, status); }
//   if (auto address = save.ChangedAddress()) tell the other panels;
//   if (save.LinkSetUpDue()) set the link up: save.LinkAction(portOpen) with
//                          save.ConfigureWithSpeed();
//   colour the fields again.
//
// The object keeps a reference to the settings; it lives for one Save.
class CNetParametersSave {
 public:
  // What the panel's fields hold. The baud code is taken only while the baud
  // box is enabled or the connection is RS-232.
  struct SEntered {
    std::int32_t baud_code = 3;
    bool baudEnabled = true;
    std::uint16_t address = 16;
    std::uint16_t delay = 1;
  };

  // Takes the entered values into the settings, remembering the previous
  // ones. `modemSpeedInUse` is the modem speed code the link last applied to
  // the line (the speed it was set up with on a modem connection): the modem's
  // own speed is set again when the stored code differs from it.
  CNetParametersSave(SAppSettings& settings, const SEntered& entered, bool linkRunning, std::int32_t modemSpeedInUse);

  // The values before the Save.
  const SNetParameters& Previous() const { return m_previous; }
  // Whether the address, the delay or (on RS-232) the baud code changed.
  bool ValuesChanged() const { return m_changed; }

  // The write is due while the link runs, unless the network parameters are
  // synchronised and nothing changed.
  bool WriteDue() const { return m_writeDue; }
  // The new values, written to the logger at its previous address.
  SNetParameters Record() const;
  std::uint8_t WriteAddress() const { return static_cast<std::uint8_t>(m_previous.address); }
  // The write ended: success makes the network parameters synchronised; the
  // link's time-out (the logger already answers with its new parameters)
  // leaves the new values stored, not synchronised; any other failure or a
  // cancel puts the previous values back.
  void WriteEnded(bool cancelled, bool failed, ModbusError error);
  // The write failed and the previous values were put back.
  bool Restored() const { return m_restored; }

  // The modem's own speed is set (the speed command with ModemBaud) when the
  // link runs over a modem, the network parameters are synchronised, a number
  // has been dialled (the device link holds a phone number) and the stored
  // modem speed code differs from the speed in use.
  bool ModemSpeedDue(bool phoneDialled) const;
  // bit/s of the stored modem speed code.
  std::uint32_t ModemBaud() const;
  // The modem speed command ended: a cancel, or a failure with a modem
  // status other than success and time-out, puts the speed in use back as the
  // stored modem speed code.
  void ModemSpeedEnded(bool cancelled, bool failed, ModemStatus status);
  bool ModemSpeedRestored() const { return m_modemSpeedRestored; }

  // The new stored address when it differs from the previous one (the other
  // panels are told); none otherwise.
  std::optional<std::uint16_t> ChangedAddress() const;

  // The link is set up again from the settings after a Save while it runs.
  bool LinkSetUpDue() const { return m_linkRunning; }
  // Re-configured (without dialing) when the port is open, else re-opened.
  static ELinkAction LinkAction(bool portOpen) { return portOpen ? ELinkAction::kConfigure : ELinkAction::kOpen; }
  // Whether the line speed is set with the configuration: always, since the
  // settings hold the speed in use (what could not be written was put back).
  bool ConfigureWithSpeed() const;

 private:
  SAppSettings& m_settings;
  const bool m_linkRunning;
  const std::int32_t m_modemSpeedInUse;
  SNetParameters m_previous;
  bool m_baudChanged = false;
  bool m_changed = false;
  bool m_writeDue = false;
  bool m_restored = false;
  bool m_modemSpeedRestored = false;
};

}  // namespace tarvik
