/*
 * Carries values between the settings record and the texts of the panel, and works out what the
 * panel shows for them. No state is kept here: the settings come in as an argument, and the Take
 * and Store functions are the ones that change them. Numbers become text through UnsignedText and
 * come back through ReadUnsigned. The modem delay and the repeat count must have passed their
 * bounds check before they are stored, either here or in the caller.
 */
#include "core/config/ConnectionPanelRules.h"

#include <algorithm>

#include "core/devicelink/LineAddress.h"

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/base/SpeedTable.h"
#include "core/base/TextFormat.h"
#include "core/config/FieldValidation.h"

namespace tarvik {

namespace {

std::uint32_t ReadUnsigned(std::string_view text) { return ParseLeadingUnsigned(text); }

std::string UnsignedText(std::uint32_t value) { return FormatText("%u", value); }

// Compares numbers, not texts, so "016" equals a stored address of 16. The default branch stands
// for the delay, so callers pass only the three network fields.
bool NetFieldEqual(const SAppSettings& settings, const SConnectionFields& fields, EConnectionField field) {
  const SNetParameters shown = NetParametersFromFields(fields);
  switch (field) {
    case EConnectionField::kBaud:
      return shown.baud_code == settings.port_speed;
    case EConnectionField::kAddress:
      return shown.address == settings.device_address;
    default:
      return shown.delay == settings.call_delay;
  }
}

}  // namespace

SConnectionFields ConnectionFieldsFromSettings(const SAppSettings& settings) {
  SConnectionFields f;
  f.baud_code = settings.port_speed;
  f.address = UnsignedText(settings.device_address);
  f.delay = UnsignedText(settings.call_delay);
  f.phone = settings.phone_number;
  f.modem_delay = UnsignedText(settings.modem_delay);
  f.repeat_count = UnsignedText(static_cast<std::uint32_t>(settings.modem_repeat_count));
  return f;
}

bool ShowsLinkInUseAfterLoad(const SAppSettings& settings) { return settings.link_started; }

SConnectionFields FieldsAfterLoad(const SConnectionFields& loaded, const SAppSettings& settings) {
  if (!ShowsLinkInUseAfterLoad(settings)) return loaded;
  const SConnectionFields inUse = ConnectionFieldsFromSettings(settings);
  // Starts from the file's fields, so that baud rate, address and delay stay as loaded and only
  // the three modem fields are replaced.
  SConnectionFields shown = loaded;
  shown.phone = inUse.phone;
  shown.modem_delay = inUse.modem_delay;
  shown.repeat_count = inUse.repeat_count;
  return shown;
}

// The texts are not checked against ConnectionFieldLimits here; a caller that needs values within
// bounds has to check them first.
SNetParameters NetParametersFromFields(const SConnectionFields& fields) {
  return {fields.baud_code, static_cast<std::uint16_t>(ReadUnsigned(fields.address)),
          static_cast<std::uint16_t>(ReadUnsigned(fields.delay))};
}

// Each entry gives the number of characters, whether only digits can be typed, and the lowest and
// highest value: the address takes 3 digits from 1 to 247. The zeros of the phone number are not
// bounds.
SEditLimits ConnectionFieldLimits(EConnectionField field) {
  switch (field) {
    case EConnectionField::kAddress:
      return {3, true, 1, 247};
    case EConnectionField::kDelay:
      return {2, true, 0, 50};
    case EConnectionField::kPhone:
      return {16, false, 0, 0};
    case EConnectionField::kModemDelay:
      return {5, true, 0, 10000};
    case EConnectionField::kRepeatCount:
      return {2, true, 4, 99};
    default:
      return {};
  }
}

SNetParameters DefaultNetParameters() { return {3, 16, 1}; }

// The modem fields keep their texts. As the settings stay untouched, a field whose default differs
// from its stored value then evaluates as unequal.
void ShowNetDefaults(SConnectionFields& fields) {
  const SNetParameters defaults = DefaultNetParameters();
  fields.baud_code = defaults.baud_code;
  fields.address = UnsignedText(defaults.address);
  fields.delay = UnsignedText(defaults.delay);
}

EChangedState ConnectionFieldState(const SAppSettings& settings, const SConnectionFields& fields,
                                   EConnectionField field) {
  bool equal = true;
  bool synchronized = true;  // the modem fields have no flag
  switch (field) {
    case EConnectionField::kBaud:
    case EConnectionField::kAddress:
    case EConnectionField::kDelay:
      equal = NetFieldEqual(settings, fields, field);
      // One flag covers all three network fields: while it is false, none of them is normal, even
      // if its number matches.
      synchronized = settings.net_parameters_synchronized;
      break;
    case EConnectionField::kPhone:
      equal = fields.phone == settings.phone_number;
      break;
    case EConnectionField::kModemDelay:
      // The bounds come first, so a text out of bounds counts as unequal even when the settings
      // hold that same number.
      equal = IsModemFieldInBounds(field, fields.modem_delay) &&
              ReadUnsigned(fields.modem_delay) == settings.modem_delay;
      break;
    case EConnectionField::kRepeatCount:
      equal = IsModemFieldInBounds(field, fields.repeat_count) &&
              ReadUnsigned(fields.repeat_count) == static_cast<std::uint32_t>(settings.modem_repeat_count);
      break;
    case EConnectionField::kCount:
      break;
  }
  // No earlier state is kept for these fields, so each evaluation starts from kChanged.
  return EvaluateChangedState(EChangedState::kChanged, equal, synchronized);
}

// The layout starts with everything off and each branch turns on what its type needs. A type that
// is neither direct nor TCP is treated as the modem.
SConnectionTypeLayout ConnectionTypeLayout(EConnectionType chosen, bool modemFieldsWereEnabled, bool linkRunning) {
  SConnectionTypeLayout layout;
  if (chosen == EConnectionType::kDirect || chosen == EConnectionType::kTcp) {
    layout.baudBox = true;
    layout.baudSearch = true;
    layout.tcpFields = chosen == EConnectionType::kTcp;
  } else {
    layout.modemFields = true;
    // Only the switch to the modem stops the link: choosing the modem again while its fields are
    // already enabled leaves a running link alone.
    layout.stopLink = !modemFieldsWereEnabled && linkRunning;
  }
  return layout;
}

// Relies on the caller's `valid` and does not check the bounds itself. A change is returned even
// if the typed number equals the stored one, with both delays the same.
std::optional<SModemDelayChange> TakeTypedModemDelay(SAppSettings& settings, bool visible, bool valid,
                                                     std::string_view text) {
  if (!visible || !valid) return std::nullopt;
  SModemDelayChange change;
  // The old delay has to be read before the next line overwrites it.
  change.oldDelay = settings.modem_delay;
  settings.modem_delay = static_cast<std::uint16_t>(ReadUnsigned(text));
  change.newDelay = settings.modem_delay;
  return change;
}

// Works like TakeTypedModemDelay but returns just the new count, also when it equals the stored
// one.
std::optional<int> TakeTypedModemRepeatCount(SAppSettings& settings, bool visible, bool valid, std::string_view text) {
  if (!visible || !valid) return std::nullopt;
  settings.modem_repeat_count = static_cast<std::int32_t>(ReadUnsigned(text));
  return settings.modem_repeat_count;
}

bool IsModemFieldInBounds(EConnectionField field, std::string_view text) {
  switch (field) {
    case EConnectionField::kModemDelay:
      return CheckFieldText(ModemDelayField(), text) == EFieldError::kNone;
    case EConnectionField::kRepeatCount:
      return CheckFieldText(ModemRepeatCountField(), text) == EFieldError::kNone;
    default:
      return true;
  }
}

// The two fields are checked separately, so a delay out of bounds does not keep a good repeat
// count from being stored. A rejected field leaves its old setting in place.
void StoreModemFields(SAppSettings& settings, const SConnectionFields& fields) {
  if (IsModemFieldInBounds(EConnectionField::kModemDelay, fields.modem_delay))
    settings.modem_delay = static_cast<std::uint16_t>(ReadUnsigned(fields.modem_delay));
  if (IsModemFieldInBounds(EConnectionField::kRepeatCount, fields.repeat_count))
    settings.modem_repeat_count = static_cast<std::int32_t>(ReadUnsigned(fields.repeat_count));
}

bool StoreReadNetParameters(SAppSettings& settings, const SNetParameters& read) {
  // Must be compared before the address is overwritten, or the result would be false for every
  // read.
  const bool addressChanged = settings.device_address != read.address;
  settings.port_speed = read.baud_code;
  settings.device_address = read.address;
  settings.call_delay = read.delay;
  settings.net_parameters_synchronized = true;
  return addressChanged;
}

// Joins the two rows with one space, so both forms of the text stay the same.
std::string LinkDescription(const SAppSettings& settings, const CLocalization& localization) {
  const auto rows = LinkDescriptionRows(settings, localization);
  return rows[0] + " " + rows[1];
}

std::array<std::string, 2> LinkDescriptionRows(const SAppSettings& settings, const CLocalization& localization) {
  const bool direct = settings.IsDirectConnection();
  const bool tcp = settings.ConnectionType() == EConnectionType::kTcp;
  const std::int32_t code = direct ? settings.port_speed : settings.modem_baud_rate;
  // TCP is tested first because its name is a fixed text, while the other two come from the
  // localization.
  const std::string kind = tcp ? std::string("TCP") : localization.GetString(direct ? IDS_RS_232 : IDS_MODEM);
  return {tcp ? settings.tcp_address : settings.com_port,
          FormatText("(%s)  %d-%d-%d-%s", kind, static_cast<std::int32_t>(BaudFromSpeedIndex(code)), 8, 1,
                     localization.GetString(IDS_PARITY_NONE))};
}

// Splits the stored text at spaces, keeping the order. Rejected items do not count towards the
// limit, so a valid address after them can still get in.
std::vector<std::string> TcpAddressHistory(std::string_view stored) {
  std::vector<std::string> list;
  std::size_t start = 0;
  while (start < stored.size() && list.size() < kTcpHistoryLength) {
    std::size_t end = stored.find(' ', start);
    if (end == std::string_view::npos) end = stored.size();
    const std::string_view item = stored.substr(start, end - start);
    // A repeated address keeps its first, most recent place: valid addresses A, B, A give A, B.
    if (ParseHostPort(item) && std::find(list.begin(), list.end(), item) == list.end()) list.emplace_back(item);
    // After the last item this lies past the end of the text, which ends the loop.
    start = end + 1;
  }
  return list;
}

// The stored text is parsed and rebuilt even when `address` is not valid, so invalid or repeated
// items drop out in either case.
std::string RememberTcpAddress(std::string_view stored, std::string_view address) {
  std::vector<std::string> list = TcpAddressHistory(stored);
  if (ParseHostPort(address)) {
    // Erasing before inserting moves a known address to the front instead of listing it twice: A,
    // B, C with B gives B, A, C.
    std::erase(list, std::string(address));
    list.insert(list.begin(), std::string(address));
    // A new address can make a full list nine long; the cut then drops the oldest one.
    if (list.size() > kTcpHistoryLength) list.resize(kTcpHistoryLength);
  }
  std::string text;
  for (const std::string& item : list) text += (text.empty() ? "" : " ") + item;
  return text;
}

bool ScanNeedsRfc2217(const SAppSettings& settings) {
  return settings.ConnectionType() == EConnectionType::kTcp && settings.TcpMode() != ETcpMode::kRfc2217;
}

}  // namespace tarvik
