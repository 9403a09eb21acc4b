/*
 * Brings settings loaded from a file to values the entry fields could hold, and words the message
 * that names what was changed. ApplyFieldLimits passes each field through one CLimiter, which
 * compares it with its limited value, stores the latter and notes the element and its item. Most
 * limits come from the pages' own rule functions, so loading and typing follow the same rules.
 * LimitedValuesMessage then turns the notes into lines, finding labels by element name in the
 * tables below, so the names must be spelled alike in both halves.
 */
#include "core/config/LoadedSettingsLimits.h"

#include "core/devicelink/LineAddress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"
#include "core/base/XML.h"
#include "core/config/ChannelTableRules.h"
#include "core/config/ConnectionPanelRules.h"
#include "core/config/CurrentInputsRules.h"
#include "core/config/EditLimits.h"
#include "core/config/GlobalParametersRules.h"
#include "core/config/ScheduleRules.h"
#include "core/config/SpeedList.h"
#include "core/config/SynchronizationTabRules.h"
#include "core/devicelink/ModemLink.h"

namespace tarvik {

namespace {

// The code stays 64 bits wide for the comparison; cut to 32 bits, 4294967299 would pass as code 3.
bool HasCode(const std::vector<SListEntry>& entries, std::int64_t code) {
  return std::any_of(entries.begin(), entries.end(), [code](const SListEntry& e) { return e.code == code; });
}

// Characters of a UTF-8 text that is known to be well formed.
std::size_t CharacterCount(std::string_view text) {
  // Bytes of the form 10xxxxxx continue a character, so only the first byte of each is counted:
  // "é" has two bytes and counts once.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `count` characters of a well-formed UTF-8 text.
std::string FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size(); ++i) {
    // Stops at the first byte of the character after the last one wanted, so a character is never
    // split: one character of "éa" gives both bytes of "é". A shorter text is returned whole.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return std::string(text.substr(0, i));
}

// Goes through the record and changes what its fields could not hold,
// noting each change.
class CLimiter {
 public:
  explicit CLimiter(const CSettingsFileNumbers& numbers) : m_numbers(numbers) {}

  // Callable only on an expiring limiter, as in std::move(limit).Changed(), because it moves the
  // notes out and leaves the limiter without them.
  std::vector<SLimitedValue> Changed() && { return std::move(m_changed); }

  // The member takes `limited` when the file's number was another.
  template <typename T>
  void Take(T& member, std::int64_t limited, std::string_view element, int item) {
    // The test uses the file's number instead of the member, which may be too narrow to show what
    // the file said. `limited` has to fit the member's type, since the cast below would cut it
    // silently.
    if (m_numbers.Of(member) == limited) return;
    member = static_cast<T>(limited);
    Note(element, item);
  }

  // A number within the bounds of an edit.
  template <typename T>
  void Bounded(T& member, const SEditLimits& limits, std::string_view element, int item = -1) {
    const auto lower = static_cast<std::int64_t>(limits.lower);
    const auto upper = static_cast<std::int64_t>(limits.upper);
    // Out-of-range numbers move to the nearer bound: 300 in a field of 1..247 becomes 247. The
    // lower bound must not exceed the upper one, as std::clamp requires.
    Take(member, std::clamp(m_numbers.Of(member), lower, upper), element, item);
  }

  // A list code: one its list has, or the field's default.
  template <typename T>
  void Listed(T& member, const std::vector<SListEntry>& entries, T fallback, std::string_view element,
              int item = -1) {
    // An unknown code has no nearest neighbour with a related meaning, so it becomes the default
    // instead of being clamped. `fallback` is not checked against the list.
    const std::int64_t code = m_numbers.Of(member);
    Take(member, HasCode(entries, code) ? code : static_cast<std::int64_t>(fallback), element, item);
  }

  // A check box: 0 or 1, any other number shows it ticked.
  template <typename T>
  void Box(T& member, std::string_view element, int item = -1) {
    // A 5 or a -3 becomes 1 and is noted, although the box would look the same.
    Take(member, m_numbers.Of(member) != 0 ? 1 : 0, element, item);
  }

  // A text without what XML 1.0 cannot hold.
  void Text(std::string& member, std::string_view element, int item = -1) {
    std::string safe = XmlSafeText(member);
    if (safe == member) return;
    member = std::move(safe);
    Note(element, item);
  }

  // Comparing with == would find a NaN different from itself and -0.0 equal to 0.0; the byte
  // comparison avoids both.
  void Real(float& member, float limited, std::string_view element, int item) {
    // Compared bit for bit: a NaN is no number of the field.
    if (std::memcmp(&member, &limited, sizeof limited) == 0) return;
    member = limited;
    Note(element, item);
  }

  // For texts whose permitted form the caller has already worked out; an equal text leaves no
  // note.
  void Replace(std::string& member, std::string value, std::string_view element, int item = -1) {
    if (member == value) return;
    member = std::move(value);
    Note(element, item);
  }

  const CSettingsFileNumbers& Numbers() const { return m_numbers; }

  // Taken before a group of fields is limited, this marks where the group's notes begin, for
  // OrderNotesSince.
  std::size_t NoteCount() const { return m_changed.size(); }
  // The notes from `first` on in the order of `elements`.
  void OrderNotesSince(std::size_t first, std::span<const std::string_view> elements) {
    // An element missing from `elements` ranks behind all the others. Notes before `first` stay
    // where they are, so earlier items are not mixed with this one.
    auto rank = [elements](const SLimitedValue& v) {
      return std::find(elements.begin(), elements.end(), v.element) - elements.begin();
    };
    std::stable_sort(m_changed.begin() + static_cast<std::ptrdiff_t>(first), m_changed.end(),
                     [&rank](const SLimitedValue& a, const SLimitedValue& b) { return rank(a) < rank(b); });
  }

  void Note(std::string_view element, int item) {
    SLimitedValue value{std::string(element), item};
    // A field is noted once per item, however often it is limited. Item -1 stands for a field
    // outside the lists.
    if (std::find(m_changed.begin(), m_changed.end(), value) == m_changed.end()) m_changed.push_back(value);
  }

  // Held by reference, so the object given to the constructor has to outlive the limiter.
  const CSettingsFileNumbers& m_numbers;
  std::vector<SLimitedValue> m_changed;
};

// The channel name: one line of at most the name cell's characters.
std::string ChannelNameWithinLimits(const std::string& name) {
  // This comes first because counting and cutting characters below need well-formed UTF-8.
  std::string line = XmlSafeText(name);
  for (char& c : line) {
    const auto b = static_cast<unsigned char>(c);
    // Line breaks and tabs are valid in XML but not in a one-line name. These byte values never
    // occur inside a multi-byte character, so going byte by byte breaks none, and the length stays
    // the same.
    if (b < 0x20 || b == 0x7F) c = kXmlReplacementCharacter;
  }
  // Taken from the column table, so a loaded name and one typed into the cell share one limit.
  const auto limit =
      static_cast<std::size_t>(ChannelColumns()[static_cast<std::size_t>(EChannelColumn::kName)].inputLimit);
  return CharacterCount(line) > limit ? FirstCharacters(line, limit) : line;
}

// Limits one channel of the table. Codes fall back to those of a default channel, numbers go
// through ChannelColumnValue, the table's own rule. `item` is the channel's index from 0 and goes
// into each note.
void LimitChannel(CLimiter& limit, CChanelData& c, int item) {
  static const CLocalization builtin;  // the lists' codes, not their texts
  const CChanelData defaults;
  auto list = [&](std::int32_t& member, EChannelColumn column, std::string_view element) {
    limit.Listed(member, ChannelListEntries(column, kRs2Master, builtin), ChannelColumnValue(defaults, column, 0),
                 element, item);
  };
  auto number = [&](std::int32_t& member, EChannelColumn column, std::string_view element) {
    // The channel is passed along in its current, partly limited state. Limiting net_address
    // before protocol would judge it by a code that the list may not have.
    limit.Take(member, ChannelColumnValue(c, column, limit.Numbers().Of(member)), element, item);
  };
  const std::size_t noted = limit.NoteCount();
  limit.Box(c.archiving_state, "archiving_state", item);
  limit.Replace(c.name, ChannelNameWithinLimits(c.name), "name", item);
  // The lists first: the address depends on the protocol and the address
  // length, the decimals on the data type.
  list(c.protocol, EChannelColumn::kProtocol, "protocol");
  number(c.delay, EChannelColumn::kTimeout, "delay");
  list(c.datatype, EChannelColumn::kDataType, "datatype");
  list(c.crash, EChannelColumn::kCrash, "crash");
  list(c.function, EChannelColumn::kFunction, "function");
  list(c.address_length, EChannelColumn::kAddressLength, "address_length");
  number(c.net_address, EChannelColumn::kAddress, "net_address");
  number(c.format_float_digits, EChannelColumn::kDecimals, "format_float_digits");
  limit.Real(c.bound, ChannelBoundValue(c.bound), "bound", item);
  number(c.register_address, EChannelColumn::kRegister, "register_address");
  number(c.chain, EChannelColumn::kChain, "chain");
  number(c.hash, EChannelColumn::kHash, "hash");
  limit.Box(c.in_use, "in_use", item);
  number(c.index, EChannelColumn::kIndex, "index");
  // Named in the order of the file, whatever order the limits needed.
  static constexpr std::string_view kFileOrder[] = {
      "archiving_state", "name",     "protocol",         "net_address", "delay",          "datatype",
      "format_float_digits", "crash", "bound",           "function",    "register_address", "chain",
      "address_length",  "hash",     "in_use",           "index"};
  // Sorting changes only the order in which the user reads the notes; the values are already
  // final.
  limit.OrderNotesSince(noted, kFileOrder);
}

void LimitCurrentInput(CLimiter& limit, CCurrentChannelData& c, int item) {
  static const CLocalization builtin;
  // These four fields do not depend on one another, so they need neither a special order nor a
  // sort of the notes afterwards.
  limit.Listed(c.meter_range, MeterRangeEntries(builtin), CCurrentChannelData{}.meter_range, "meter_range", item);
  limit.Take(c.filter, CurrentInputFilterValue(limit.Numbers().Of(c.filter)), "filter", item);
  limit.Real(c.min_phisical, CurrentInputPhysicalValue(c.min_phisical), "min_phisical", item);
  limit.Real(c.max_phisical, CurrentInputPhysicalValue(c.max_phisical), "max_phisical", item);
}

void LimitTime(CLimiter& limit, CArchivingScheduleParameters::STime& time, std::string_view element, int item) {
  const CSettingsFileNumbers& n = limit.Numbers();
  // A negative number counts as 0. The cast alone would turn -1 into the largest 64-bit value and
  // so into a very late time.
  auto unsignedOf = [](std::int64_t v) { return v < 0 ? std::uint64_t{0} : static_cast<std::uint64_t>(v); };
  const auto within = ScheduleTimeWithinDay(unsignedOf(n.Of(time.hour)), unsignedOf(n.Of(time.minute)),
                                            unsignedOf(n.Of(time.second)));
  // One field, the picker, for the three numbers.
  const bool same = n.Of(time.hour) == within.hour && n.Of(time.minute) == within.minute &&
                    n.Of(time.second) == within.second;
  if (same) return;
  // All three parts are replaced together and leave a single note, even when only the minutes were
  // out of range.
  time = within;
  limit.Note(element, item);
}

}  // namespace

// Fields are noted in the order of the calls below, which becomes the order of the message. As the
// message names only the first kListedLimitedValues of them, moving a call can change which fields
// the user sees named. The result is empty when the file needed no change.
std::vector<SLimitedValue> ApplyFieldLimits(SAppSettings& s, const CSettingsFileNumbers& numbers) {
  static const CLocalization builtin;  // the lists' codes, not their texts
  const SAppSettings defaults;
  CLimiter limit(numbers);

  limit.Text(s.language, "language");
  limit.Text(s.com_port, "com_port");
  {
    const std::int64_t type = numbers.Of(s.connection_type);
    // An unknown type is not moved to the nearest one: 3 becomes 0, not 2.
    limit.Take(s.connection_type, type == 1 || type == 2 ? type : 0, "connection_type", -1);
  }
  limit.Listed(s.port_speed, SpeedListEntries(), defaults.port_speed, "port_speed");
  limit.Bounded(s.device_address, ConnectionFieldLimits(EConnectionField::kAddress), "device_address");
  limit.Bounded(s.call_delay, ConnectionFieldLimits(EConnectionField::kDelay), "call_delay");
  {
    const auto phoneLimit = static_cast<std::size_t>(ConnectionFieldLimits(EConnectionField::kPhone).inputLimit);
    // A number that is too long or holds another character is dropped whole; a shortened one could
    // still be dialled, but would reach a different line.
    const bool fits = CModemLink::IsDialText(s.phone_number) && s.phone_number.size() <= phoneLimit;
    limit.Replace(s.phone_number, fits ? s.phone_number : std::string(), "phone_number");
  }
  limit.Bounded(s.modem_delay, ConnectionFieldLimits(EConnectionField::kModemDelay), "modem_delay");
  limit.Listed(s.modem_baud_rate, SpeedListEntries(), defaults.modem_baud_rate, "modem_baud_rate");

  // List codes of the logger's block fall back to the values of its defaults button, while the
  // speeds of the connection fall back to those of a fresh SAppSettings.
  const SGlobalArchiveParameters globals = DefaultGlobalParameters();
  limit.Listed(s.port_speed_arch, GlobalListEntries(EGlobalList::kBaud, builtin), globals.baud_code,
               "port_speed_arch");
  limit.Bounded(s.device_address_arch, GlobalFieldLimits(EGlobalField::kDeviceAddress), "device_address_arch");
  limit.Bounded(s.call_delay_arch, GlobalFieldLimits(EGlobalField::kAnswerDelay), "call_delay_arch");
  limit.Listed(s.stop_bits_count, GlobalListEntries(EGlobalList::kStopBits, builtin),
               static_cast<std::uint16_t>(globals.stop_bits), "stop_bits_count");
  limit.Listed(s.parity, GlobalListEntries(EGlobalList::kParity, builtin), globals.parity, "parity");
  limit.Listed(s.mode, GlobalListEntries(EGlobalList::kMode, builtin), globals.mode, "mode");
  limit.Bounded(s.polling_interval, GlobalFieldLimits(EGlobalField::kPollingPeriod), "polling_interval");
  limit.Bounded(s.archive_period, GlobalFieldLimits(EGlobalField::kArchivePeriod), "archive_period");
  limit.Listed(s.overflow_behavior, GlobalListEntries(EGlobalList::kOverflow, builtin), globals.overflow_behavior,
               "overflow_behavior");
  limit.Bounded(s.clock_correction, GlobalFieldLimits(EGlobalField::kClockCorrection), "clock_correction");
  // 0: the switching is off and its edit empty; else the edit's bounds.
  if (numbers.Of(s.master_spy) != 0) {
    // Clamping a 0 would raise it to 1 and so turn the switching on.
    limit.Bounded(s.master_spy, GlobalFieldLimits(EGlobalField::kMasterSpyTimeout), "master_spy");
  }
  limit.Box(s.digital_signature, "digital_signature");
  // The live values' interval: a number above what the setting holds is its
  // largest, as its field takes it; the field holds no sign.
  limit.Bounded(s.operational_data_read_interval, SEditLimits{5, true, 0, 65535}, "operational_data_read_interval");
  limit.Bounded(s.modem_repeat_count, ConnectionFieldLimits(EConnectionField::kRepeatCount), "modem_repeat_count");
  // A server address that is none is no address.
  limit.Replace(s.tcp_address, ParseHostPort(s.tcp_address) ? s.tcp_address : std::string(), "tcp_address");
  limit.Replace(s.tcp_recent, RememberTcpAddress(s.tcp_recent, ""), "tcp_recent");
  // Not treated as a check box: only an exact 1 is kept, so 2 becomes 0 here, where Box would make
  // it 1.
  limit.Take(s.tcp_mode, numbers.Of(s.tcp_mode) == 1 ? 1 : 0, "tcp_mode", -1);
  limit.Bounded(s.tcp_allowance_ms, TcpAllowanceLimits(), "tcp_allowance_ms");

  // Items are counted from 0 in the notes; LimitedValueName adds 1 for the reader.
  for (std::size_t i = 0; i < s.archiving_channels.size(); ++i)
    LimitChannel(limit, s.archiving_channels[i], static_cast<int>(i));
  for (std::size_t i = 0; i < s.current_channels.size(); ++i)
    LimitCurrentInput(limit, s.current_channels[i], static_cast<int>(i));
  for (std::size_t i = 0; i < s.archiving_schedule.ranges.size(); ++i) {
    LimitTime(limit, s.archiving_schedule.ranges[i].start, "start", static_cast<int>(i));
    LimitTime(limit, s.archiving_schedule.ranges[i].end, "end", static_cast<int>(i));
  }

  limit.Bounded(s.period, SEditLimits{kSyncPeriodMaxLength, true, kSyncPeriodMin, kSyncPeriodMax}, "period");
  limit.Text(s.folder, "folder");
  limit.Take(s.files, numbers.Of(s.files) < kSyncFileOptions ? numbers.Of(s.files) : 0, "files", -1);
  return std::move(limit).Changed();
}

namespace {

// Recognised in LimitedValueName by its number 0: the field is then named by its label alone.
constexpr SStringId kNoGroup{"", 0};

// The fields outside the lists: element, group and label.
struct STopField {
  std::string_view element;
  SStringId group;
  SStringId label;
};
// Searched by element, so the order of rows does not matter, but each name must be the one
// ApplyFieldLimits passes. A field without a row is shown by its bare element name. tcp_address
// and tcp_recent have the same group and label, so one message can contain that line twice.
constexpr STopField kTopFields[] = {
    {"language", kNoGroup, IDS_LANGUAGE},
    {"com_port", kNoGroup, IDS_COM_PORT},
    {"connection_type", kNoGroup, IDS_CONNECTION_TYPE},
    {"port_speed", IDS_NETWORK_CONFIG_PARAMETERS, IDS_EXCHANGE_SPEED},
    {"device_address", IDS_NETWORK_CONFIG_PARAMETERS, IDS_DEVICE_ADDRESS},
    {"call_delay", IDS_NETWORK_CONFIG_PARAMETERS, IDS_DATA_TRANSFER_DELAY},
    {"phone_number", IDS_MODEM, IDS_PHONE_NUMBER},
    {"modem_delay", IDS_MODEM, IDS_MODEM_DELAY},
    {"modem_baud_rate", IDS_MODEM, IDS_EXCHANGE_SPEED},
    {"modem_repeat_count", IDS_MODEM, IDS_MODEM_REPEAT_COUNT},
    {"tcp_address", IDS_TCP_CONNECTION, IDS_TCP_ADDRESS},
    {"tcp_recent", IDS_TCP_CONNECTION, IDS_TCP_ADDRESS},
    {"tcp_mode", IDS_TCP_CONNECTION, IDS_TCP_MODE},
    {"tcp_allowance_ms", IDS_TCP_CONNECTION, IDS_TCP_ALLOWANCE},
    {"port_speed_arch", IDS_RS2_SETTINGS_HEADER, IDS_EXCHANGE_SPEED},
    {"device_address_arch", IDS_RS2_SETTINGS_HEADER, IDS_DEVICE_ADDRESS},
    {"call_delay_arch", IDS_RS2_SETTINGS_HEADER, IDS_DATA_TRANSFER_DELAY},
    {"stop_bits_count", IDS_RS2_SETTINGS_HEADER, IDS_STOP_BITS_COUNT},
    {"parity", IDS_RS2_SETTINGS_HEADER, IDS_PARITY_CONTROL_TYPE},
    {"mode", IDS_RS2_SETTINGS_HEADER, IDS_MODE},
    {"polling_interval", IDS_COMMON_PARAMETERS_HEADER, IDS_POLLING_PERION},
    {"archive_period", IDS_COMMON_PARAMETERS_HEADER, IDS_ARCHIVING_PERIOD},
    {"overflow_behavior", IDS_COMMON_PARAMETERS_HEADER, IDS_CARD_OVERFLOW_BEHAVIOR},
    {"clock_correction", IDS_COMMON_PARAMETERS_HEADER, IDS_CLOCK_CORRECTION},
    {"master_spy", IDS_COMMON_PARAMETERS_HEADER, IDS_MASTER_FAILURE_SLAVE_REPLACE},
    {"digital_signature", kNoGroup, IDS_DIGITAL_SIGNATURE},
    {"operational_data_read_interval", IDS_RESULTS_TABNAME, IDS_LABEL_INTERVAL},
    {"period", IDS_SYNC_BLOCK, IDS_SYNC_PERIOD},
    {"folder", IDS_SYNC_BLOCK, IDS_SYNC_FOLDER},
    {"files", IDS_SYNC_BLOCK, IDS_SYNC_FILES},
};

// Leads from the element to the table column, whose header serves as the label, so a renamed
// column is renamed in the message too. No element may appear both here and in kInputFields,
// because a note carries no sign of which list its item belongs to.
constexpr std::pair<std::string_view, EChannelColumn> kChannelFields[] = {
    {"in_use", EChannelColumn::kInUse},
    {"archiving_state", EChannelColumn::kArchiving},
    {"name", EChannelColumn::kName},
    {"protocol", EChannelColumn::kProtocol},
    {"net_address", EChannelColumn::kAddress},
    {"delay", EChannelColumn::kTimeout},
    {"datatype", EChannelColumn::kDataType},
    {"format_float_digits", EChannelColumn::kDecimals},
    {"crash", EChannelColumn::kCrash},
    {"bound", EChannelColumn::kBound},
    {"function", EChannelColumn::kFunction},
    {"register_address", EChannelColumn::kRegister},
    {"chain", EChannelColumn::kChain},
    {"address_length", EChannelColumn::kAddressLength},
    {"hash", EChannelColumn::kHash},
    {"index", EChannelColumn::kIndex},
};

// The spelling "phisical" has to stay as it is in LimitCurrentInput, or these two fields would
// lose their labels.
constexpr std::pair<std::string_view, ECurrentColumn> kInputFields[] = {
    {"meter_range", ECurrentColumn::kRange},
    {"filter", ECurrentColumn::kFilter},
    {"min_phisical", ECurrentColumn::kMinimum},
    {"max_phisical", ECurrentColumn::kMaximum},
};

// Indexed by the item, so the order is that of the inputs, and LimitedValueName checks the item
// against the size first.
constexpr SStringId kInputNames[] = {IDS_FIRST_INTRN_CH, IDS_SECOND_INTRN_CH, IDS_THIRD_INTRN_CH,
                                     IDS_FOURTH_INTRN_CH};

// A label as it names a field in a list: without its closing colon.
std::string Label(const CLocalization& localization, SStringId id) {
  // The names below put their own ": " behind a group, so "Speed: " has to become "Speed" first,
  // or the colon would appear twice. A label of nothing but colons and spaces ends up empty.
  std::string text = localization.GetString(id);
  while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

// Finds the name in three steps: schedule times, then fields of a channel or input, then fields
// outside the lists. The result reads as "group: label" or, for list items, has the item's number
// or name in front.
std::string LimitedValueName(const SLimitedValue& value, const CLocalization& localization) {
  const std::string_view element = value.element;
  // Handled before the item test, since these notes carry an item as well but have no row in
  // either list table. Item 0 is shown as range 1.
  if (element == "start" || element == "end") {
    return FormatText("%s: %s %s", Label(localization, IDS_ARCH_BLOCK),
                      FormatText(localization.GetString(IDS_ARCH_RANGE), value.item + 1),
                      localization.GetString(element == "start" ? IDS_FROM : IDS_TO));
  }
  if (value.item >= 0) {
    for (const auto& [name, column] : kChannelFields) {
      if (name != element) continue;
      const SStringId header = ChannelColumns()[static_cast<std::size_t>(column)].header;
      return FormatText("%s %d: %s", localization.GetString(IDS_CHANEL_NAME_PATTERN), value.item + 1,
                        Label(localization, header));
    }
    for (const auto& [name, column] : kInputFields) {
      // An item beyond the four names is skipped, which keeps the index below within the array;
      // the search then goes on to the top fields.
      if (name != element || value.item >= static_cast<int>(std::size(kInputNames))) continue;
      const SStringId header = CurrentInputColumns()[static_cast<std::size_t>(column)].header;
      return FormatText("%s: %s", localization.GetString(kInputNames[value.item]), Label(localization, header));
    }
  }
  for (const STopField& field : kTopFields) {
    if (field.element != element) continue;
    if (field.group.number == 0) return Label(localization, field.label);
    return FormatText("%s: %s", Label(localization, field.group), Label(localization, field.label));
  }
  // Reached when no table knows the element: the user still sees that something changed, if only
  // by its name in the file.
  return std::string(element);
}

// With an empty list the opening sentence still comes back, so the caller has to decide beforehand
// whether there is anything to report.
std::string LimitedValuesMessage(const std::vector<SLimitedValue>& values, const CLocalization& localization) {
  std::string text = localization.GetString(IDS_LOADED_VALUES_CHANGED);
  // Keeps the message short. If the cap were 10, then 12 values would give ten names and a last
  // line counting the other 2.
  const std::size_t listed = std::min(values.size(), kListedLimitedValues);
  for (std::size_t i = 0; i < listed; ++i) text += "\n" + LimitedValueName(values[i], localization);
  if (values.size() > listed) {
    text += "\n" + FormatText(localization.GetString(IDS_LOADED_VALUES_MORE), static_cast<int>(values.size() - listed));
  }
  return text;
}

}  // namespace tarvik
