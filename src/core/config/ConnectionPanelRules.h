#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/ConnectionType.h"
#include "core/config/EditLimits.h"
#include "core/config/PageColours.h"
#include "core/devicelink/NetParameters.h"

namespace tarvik {

class CLocalization;
struct SAppSettings;

// The rules of the connection panel: how the PC reaches the logger, the
// logger's network parameters on that line and the modem settings. The Save
// sequence is CNetParametersSave's.

// The panel's fields: the network parameters (baud box, address, delay) and
// the modem fields (phone number, modem delay, repeat count).
enum class EConnectionField : int { kBaud, kAddress, kDelay, kPhone, kModemDelay, kRepeatCount, kCount };
inline constexpr int kConnectionFieldCount = static_cast<int>(EConnectionField::kCount);

// What the fields hold: the code of the chosen speed and the edits' texts.
struct SConnectionFields {
  std::int32_t baud_code = 3;
  std::string address;
  std::string delay;
  std::string phone;
  std::string modem_delay;
  std::string repeat_count;

  friend bool operator==(const SConnectionFields&, const SConnectionFields&) = default;
};

// The fields showing the stored settings (numbers as "%u" decimals).
SConnectionFields ConnectionFieldsFromSettings(const SAppSettings& settings);
// What the fields show once a configuration file has been loaded and the
// record holds the link's settings again. While the link runs, the panel
// shows what the link uses: the link's own fields (the phone number, the
// modem's delay and repeat count, and with them the connection kind and the
// port) come back from the record, and the logger's network parameters stay
// as the file has them, marked as differing from the logger. A stopped link
// takes the file's link fields at the next Start, so they stay shown.
bool ShowsLinkInUseAfterLoad(const SAppSettings& settings);
SConnectionFields FieldsAfterLoad(const SConnectionFields& loaded, const SAppSettings& settings);
// The network parameters the fields stand for (edits read as "%u").
SNetParameters NetParametersFromFields(const SConnectionFields& fields);

// Characters, digit-only typing and bounds of the edits (the phone number has
// a pattern instead of bounds); nothing for the baud box.
SEditLimits ConnectionFieldLimits(EConnectionField field);

// The network allowance of a TCP connection, in ms.
inline constexpr SEditLimits TcpAllowanceLimits() { return SEditLimits{5, true, 0, 10000}; }

// The defaults button: 9600 (code 3), address 16, delay 1, shown only; nothing
// is stored.
SNetParameters DefaultNetParameters();
void ShowNetDefaults(SConnectionFields& fields);

// The colour state of a field. Baud rate, address and delay are normal only
// when equal to the settings and the network parameters are synchronised;
// the modem fields only compare with the settings.
EChangedState ConnectionFieldState(const SAppSettings& settings, const SConnectionFields& fields,
                                   EConnectionField field);

// What the connection type shows: the modem fields with their labels are
// shown and enabled only for the modem; the baud box and the baud-rate search
// only for RS-232 and TCP; the server's address and protocol (instead of the
// port) only for TCP. Switching to the modem (the modem fields were
// disabled) while the link runs stops the link first.
struct SConnectionTypeLayout {
  bool modemFields = false;
  bool baudBox = false;
  bool baudSearch = false;
  bool stopLink = false;
  bool tcpFields = false;

  friend bool operator==(const SConnectionTypeLayout&, const SConnectionTypeLayout&) = default;
};
SConnectionTypeLayout ConnectionTypeLayout(EConnectionType chosen, bool modemFieldsWereEnabled, bool linkRunning);

// The modem delay and the repeat count take effect as they are typed: while
// the field is visible and its text is valid (its validation without a
// message), the value is stored, handed to the device link as a deferred
// setting and the field is painted normal. None when nothing is taken.
struct SModemDelayChange {
  std::uint32_t newDelay = 0;
  std::uint32_t oldDelay = 0;  // the stored delay before this change

  friend bool operator==(const SModemDelayChange&, const SModemDelayChange&) = default;
};
std::optional<SModemDelayChange> TakeTypedModemDelay(SAppSettings& settings, bool visible, bool valid,
                                                     std::string_view text);
std::optional<int> TakeTypedModemRepeatCount(SAppSettings& settings, bool visible, bool valid, std::string_view text);

// Whether the text of the modem delay or the repeat count is within that
// field's bounds (its validation); true for the other fields. A value out of
// its bounds is pink whatever the settings hold, is not taken as typed, and
// is never stored.
bool IsModemFieldInBounds(EConnectionField field, std::string_view text);
// The modem delay and the repeat count shown into the settings (closing the
// window, saving a configuration file), each only when within its bounds.
void StoreModemFields(SAppSettings& settings, const SConnectionFields& fields);

// A successful read of the network parameters: they are stored and
// synchronised. Returns whether the stored address changed.
bool StoreReadNetParameters(SAppSettings& settings, const SNetParameters& read);

// The addresses of the servers used last, most recent first, as the address
// box lists them: `address` goes first (once), at most kTcpHistoryLength
// are kept, and what is no address is dropped. The settings keep them in
// one text, separated by spaces.
inline constexpr std::size_t kTcpHistoryLength = 8;
std::vector<std::string> TcpAddressHistory(std::string_view stored);
std::string RememberTcpAddress(std::string_view stored, std::string_view address);

// The baud-rate search over a raw TCP stream cannot change the line's speed:
// it needs telnet/RFC 2217.
bool ScanNeedsRfc2217(const SAppSettings& settings);

// The link text: "%s (%s)  %d-%d-%d-%s" with the port name (the server's
// address on TCP), "RS-232", "TCP" or "Модем", the line's bit/s (the baud code on RS-232, the modem speed code on
// the modem), 8 data bits, 1 stop bit and no parity.
std::string LinkDescription(const SAppSettings& settings, const CLocalization& localization);
// The same text in the two rows the narrow panel shows it in: the port name
// (a path under /dev/serial/by-id may be long), then "(%s)  %d-%d-%d-%s".
std::array<std::string, 2> LinkDescriptionRows(const SAppSettings& settings, const CLocalization& localization);

}  // namespace tarvik
