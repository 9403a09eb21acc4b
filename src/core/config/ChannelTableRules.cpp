/*
 * Holds the rules for one channel row: what a cell shows, which cells the protocol locks and how
 * input becomes a stored value. The functions keep no row of their own; they work on the
 * CChanelData the caller passes. An edit enters at CommitChannelCell, which refuses locked cells,
 * parses and clamps the input and writes it through Store, whose result says whether anything
 * changed. The clamps read the protocol, address length and data type already in the channel, so
 * those must be set before the values that depend on them.
 */
#include "core/config/ChannelTableRules.h"

#include <array>
#include <cstdint>
#include <limits>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"
#include "core/devicelink/RavlenHash.h"

namespace tarvik {

namespace {

using C = EChannelColumn;

// EChannelColumn values index this array, so the rows must stay in the order of the enumeration.
// Inserting a column in one place alone would give the later columns the wrong header, editor and
// limit.
constexpr std::array<SColumnSpec, kChannelColumnCount> kColumns{{
    {IDS_ARCHIVING, 70, ECellEditor::kNone, 0, IDS_INDIVIDUAL_PARAMS_TOOLTIP_NUMBER, true},
    {IDS_CHANEL_STATUS, 70, ECellEditor::kNone, 0, IDS_INDIVIDUAL_PARAMS_TOOLTIP_STATE},
    {IDS_CHANNEL_NAME, 70, ECellEditor::kText, 31, IDS_INDIVIDUAL_PARAMS_TOOLTIP_NAME},
    {IDS_CHANNEL_PROTOCOL, 100, ECellEditor::kList, 0, IDS_INDIVIDUAL_PARAMS_TOOLTIP_PROTOCOL},
    {IDS_NET_ADDRESS, 40, ECellEditor::kDigits, 4, IDS_INDIVIDUAL_PARAMS_TOOLTIP_ADDRESS},
    {IDS_MAX_RESRONSE_DELAY, 55, ECellEditor::kDigits, 5, IDS_INDIVIDUAL_PARAMS_TOOLTIP_TIMEOUT},
    {IDS_CHANNEL_DATA_TYPE, 75, ECellEditor::kList, 0, IDS_INDIVIDUAL_PARAMS_TOOLTIP_DATA_TYPE},
    {IDS_NUM_CHAR_FORMAT_FLOAT, 50, ECellEditor::kText, 2, IDS_INDIVIDUAL_PARAMS_TOOLTIP_DECIMALS},
    {IDS_CRASH_ARCHIVING, 50, ECellEditor::kList, 0, IDS_INDIVIDUAL_PARAMS_TOOLTIP_ARCHIVE_ON_FAILURE},
    {IDS_ARCHIVING_BOUND, 70, ECellEditor::kText, 12, IDS_INDIVIDUAL_PARAMS_TOOLTIP_ARCHIVE_FLOOR},
    {IDS_NUM_FUNCTION_MASTER, 45, ECellEditor::kList, 0, IDS_INDIVIDUAL_PARAMS_TOOLTIP_MODBUS_READ_FUNCTION},
    {IDS_REGISTER_ADDRESS, 60, ECellEditor::kHex, 6, IDS_INDIVIDUAL_PARAMS_TOOLTIP_REGISTER_ADDRESS},
    {IDS_NUM_CHAIN_READ_CHANNELS, 65, ECellEditor::kDigits, 2, IDS_INDIVIDUAL_PARAMS_TOOLTIP_CHAIN},
    {IDS_ADDRESS_LENGTH, 75, ECellEditor::kList, 0, IDS_INDIVIDUAL_PARAMS_TOOLTIP_ADDRESS_LENGTH},
    {IDS_HASH, 60, ECellEditor::kHash, 8, IDS_INDIVIDUAL_PARAMS_TOOLTIP_HASH},
    {IDS_INDEX, 50, ECellEditor::kText, 5, IDS_INDIVIDUAL_PARAMS_TOOLTIP_INDEX},
}};

// The position is the protocol code stored in the channel: 0 to 2 match the kProtocol constants,
// and 3 to 6 are the range IsCurrentInput tests. Reordering would change the meaning of stored
// channels.
constexpr SStringId kProtocols[] = {IDS_MODBUS_RTU,     IDS_MODBUS_ASCII,    IDS_RAVLEN,         IDS_FIRST_INTRN_CH,
                                    IDS_SECOND_INTRN_CH, IDS_THIRD_INTRN_CH, IDS_FOURTH_INTRN_CH};
// The position is the stored data type code. IsFloatType relies on it: the three FLOAT entries
// stand at 4, 9 and 12, so a new type inserted before them would break that test.
constexpr SStringId kDataTypes[] = {
    IDS_INT_16_LE,   IDS_WORD_16_LE,     IDS_LONG_INT_32_LE,    IDS_DWORD_32_LE,    IDS_FLOAT_32_LE,
    IDS_INT_16_BE,   IDS_WORD_16_BE,     IDS_LONG_INT_32_BE,    IDS_DWORD_32_BE,    IDS_FLOAT_32_BE,
    IDS_LONG_INT_32_MIXED, IDS_DWORD_32_MIXED, IDS_FLOAT_32_MIXED};

constexpr std::int32_t kFirstCurrentInput = 3;
constexpr std::int32_t kLastCurrentInput = 6;
// Marks a channel without an index. ChannelCellText shows it as "-1", and typing -1 leads back to
// it through AsUnsigned.
constexpr std::uint32_t kNoIndex = 0xFFFF;

bool IsModbus(std::int32_t protocol) { return protocol == kProtocolRtu || protocol == kProtocolAscii; }
bool IsCurrentInput(std::int32_t protocol) {
  return protocol >= kFirstCurrentInput && protocol <= kLastCurrentInput;
}
bool IsFloatType(std::int32_t datatype) { return datatype == 4 || datatype == 9 || datatype == 12; }

// The numbers of the unsigned columns: a negative entry counts as a very
// large number (its 32-bit pattern), and one beyond 32 bits saturates.
std::uint32_t AsUnsigned(std::int64_t number) {
  // The range checks come first because the casts below keep the low 32 bits alone. With them, -3
  // becomes 4294967293, and a number under INT32_MIN becomes 2147483648, so both still exceed the
  // upper limit of every unsigned column.
  if (number > static_cast<std::int64_t>(UINT32_MAX)) return UINT32_MAX;
  if (number < INT32_MIN) return static_cast<std::uint32_t>(INT32_MIN);
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(number));
}

// Register addresses and hashes: 16 bits, anything else 0.
std::int32_t Sixteen(std::int64_t number) {
  return number >= 0 && number <= 0xFFFF ? static_cast<std::int32_t>(number) : 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "0x" and four hexadecimal digits; anything else is 0.
std::int32_t RegisterFromText(const std::string& text) {
  // The exact length leaves four digits to read, so the result can't exceed 0xFFFF. For "0x01F4"
  // the value runs 0, 1, 31, 500.
  if (text.size() != 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return 0;
  std::int32_t value = 0;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return 0;
    value = value * 16 + digit;
  }
  return value;
}

// Whether the hash cell's text is a hexadecimal hash rather than a parameter
// name (HashFromText tells them apart the same way).
bool IsHashText(const std::string& text) { return text.size() > 2 && (text.starts_with("0x") || text[1] == 'X'); }

// Numbers the entries by position, so it suits lists whose codes run from 0 without gaps. The
// protocol list can have gaps and is built separately.
std::vector<SListEntry> Entries(std::span<const SStringId> ids, const CLocalization& localization) {
  std::vector<SListEntry> entries;
  entries.reserve(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    entries.push_back({static_cast<std::int32_t>(i), localization.GetString(ids[i])});
  }
  return entries;
}

// Both arguments must have the same type, since T is deduced from each. Assigning only on a
// difference lets callers use the result as the "changed" flag.
template <typename T>
bool Store(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

std::span<const SColumnSpec> ChannelColumns() { return kColumns; }

std::vector<SListEntry> ChannelListEntries(EChannelColumn column, ERs2Mode rs2Mode,
                                           const CLocalization& localization) {
  switch (column) {
    case C::kProtocol: {
      std::vector<SListEntry> entries;
      for (std::int32_t code = 0; code <= kLastCurrentInput; ++code) {
        // A protocol the mode doesn't offer is left out, but the others keep their codes. In Spy
        // mode the list holds codes 2 to 6, so an entry's position is not its code.
        const bool offered = IsModbus(code)           ? rs2Mode == kRs2Master || rs2Mode == kRs2Slave
                             : code == kProtocolRavlen ? rs2Mode == kRs2Master || rs2Mode == kRs2Spy
                                                       : true;
        if (offered) entries.push_back({code, localization.GetString(kProtocols[code])});
      }
      return entries;
    }
    case C::kDataType:
      return Entries(kDataTypes, localization);
    case C::kCrash:
      return {{0, localization.GetString(IDS_OFF)}, {1, localization.GetString(IDS_ON)}};
    case C::kFunction:
      // The stored code is not the function number: 0 stands for function 3 and 1 for function 4.
      return {{0, "3"}, {1, "4"}};
    case C::kAddressLength:
      return {{0, localization.GetString(IDS_8_BIT)}, {1, localization.GetString(IDS_11_BIT)}};
    default:
      return {};
  }
}

// Returns the field as stored, without checking it against the list, so a code outside the list is
// passed on unchanged.
std::optional<std::int32_t> ChannelListCode(const CChanelData& data, EChannelColumn column) {
  switch (column) {
    case C::kProtocol:
      return data.protocol;
    case C::kDataType:
      return data.datatype;
    case C::kCrash:
      return data.crash;
    case C::kFunction:
      return data.function;
    case C::kAddressLength:
      return data.address_length;
    default:
      return std::nullopt;
  }
}

std::string ChannelCellText(const CChanelData& data, int channel, EChannelColumn column,
                            const CLocalization& localization) {
  switch (column) {
    case C::kInUse:
      return FormatText("%02d", channel + 1);
    case C::kArchiving:
      return {};
    case C::kName:
      return data.name;
    case C::kAddress:
      return FormatText("%d", data.net_address);
    case C::kTimeout:
      return FormatText("%d", data.delay);
    case C::kDecimals:
      return FormatText("%d", data.format_float_digits);
    case C::kBound:
      return FormatFixed(data.bound);
    case C::kRegister:
      return HashText(static_cast<std::uint16_t>(data.register_address));
    case C::kChain:
      return FormatText("%d", data.chain);
    case C::kHash:
      return HashText(static_cast<std::uint16_t>(data.hash));
    case C::kIndex:
      // The text survives a round trip: committing "-1" gives 4294967295 in AsUnsigned, which the
      // index clamp turns into 65535 again.
      return static_cast<std::uint32_t>(data.index) == kNoIndex ? std::string("-1") : FormatText("%d", data.index);
    case C::kProtocol:
      // Every protocol has its text, whatever the RS2 mode offers.
      return ListEntryText(ChannelListEntries(column, kRs2Master, localization), data.protocol);
    case C::kDataType:
    case C::kCrash:
    case C::kFunction:
    case C::kAddressLength:
      // The dereference relies on ChannelListCode returning a value for each of these four
      // columns. A list column added here needs a case there too.
      return ListEntryText(ChannelListEntries(column, kRs2Master, localization), *ChannelListCode(data, column));
    case C::kCount:
      break;
  }
  return {};
}

int ChannelCellImage(const CChanelData& data, EChannelColumn column) {
  if (column == C::kInUse) return data.in_use != 0 ? 2 : 1;
  if (column == C::kArchiving) return data.archiving_state != 0 ? 2 : 1;
  return 0;
}

bool IsChannelCellFixed(std::int32_t protocol, EChannelColumn column) {
  switch (column) {
    case C::kInUse:
      return true;
    case C::kAddress:
      return IsCurrentInput(protocol);
    case C::kFunction:
    case C::kRegister:
    case C::kChain:
      return protocol == kProtocolRavlen || IsCurrentInput(protocol);
    case C::kAddressLength:
    case C::kHash:
    case C::kIndex:
      return IsModbus(protocol) || IsCurrentInput(protocol);
    // The protocol column ends up here, so no protocol can lock the cell that would change it.
    default:
      return false;
  }
}

std::int32_t ProtocolForRs2Mode(ERs2Mode rs2Mode, std::int32_t protocol) {
  if (rs2Mode == kRs2Spy && (IsModbus(protocol) || protocol == kProtocolRavlen)) return kProtocolRavlen;
  // The conversions can't be undone by switching back: an ASCII channel becomes Ravlen in Spy mode
  // and then RTU in Slave mode. Current inputs and codes outside the list pass through unchanged.
  if (rs2Mode == kRs2Slave && protocol == kProtocolRavlen) return kProtocolRtu;
  return protocol;
}

std::int32_t ChannelColumnValue(const CChanelData& data, EChannelColumn column, std::int64_t number) {
  switch (column) {
    case C::kAddress: {
      std::uint32_t value = AsUnsigned(number);
      if (data.protocol == kProtocolRavlen) {
        // Ravlen has an upper limit only, so address 0 is kept here, while the branch below raises
        // it to 1. A typed -3 gives 254 or 2039 here and 247 there.
        const std::uint32_t highest = data.address_length == 1 ? 2039 : 254;
        if (value > highest) value = highest;
      } else {
        if (value > 247) value = 247;
        if (value == 0) value = 1;
      }
      return static_cast<std::int32_t>(value);
    }
    case C::kTimeout: {
      std::uint32_t value = AsUnsigned(number);
      if (value > 65535) value = 65535;
      if (value < 10) value = 10;
      return static_cast<std::int32_t>(value);
    }
    case C::kDecimals: {
      // Stays signed, unlike its neighbours, because negative decimals are valid for the types
      // that aren't float: -7 becomes -5 there and 0 for a float type.
      std::int64_t value = number;
      if (value > 5) value = 5;
      const std::int64_t lowest = IsFloatType(data.datatype) ? 0 : -5;
      if (value < lowest) value = lowest;
      return static_cast<std::int32_t>(value);
    }
    case C::kChain: {
      std::uint32_t value = AsUnsigned(number);
      if (value > 32) value = 32;
      return static_cast<std::int32_t>(value);
    }
    case C::kIndex: {
      std::uint32_t value = AsUnsigned(number);
      // The "no index" test must come before the 32767 limit, which would otherwise swallow it. So
      // 40000 becomes 32767, but 65535, 70000 and -1 become 65535.
      if (value >= kNoIndex) {
        value = kNoIndex;
      } else if (value > 32767) {
        value = 32767;
      }
      return static_cast<std::int32_t>(value);
    }
    case C::kRegister:
      // Out of range gives 0 rather than the nearest limit: 70000 is stored as 0, not as 65535.
      return Sixteen(number);
    case C::kHash:
      return Sixteen(number);
    case C::kProtocol:
    case C::kDataType:
    case C::kCrash:
    case C::kFunction:
    case C::kAddressLength:
      return *ChannelListCode(data, column);
    case C::kInUse:
      return data.in_use;
    case C::kArchiving:
      return data.archiving_state;
    case C::kName:
    case C::kBound:
    case C::kCount:
      break;
  }
  return 0;
}

float ChannelBoundValue(double number) {
  // Negated on purpose: comparisons with NaN are false, so a plain "number <= 0.0" would let NaN
  // through.
  if (!(number > 0.0)) return 0.0f;  // negative numbers, a negative zero, NaN
  // Compared as a double, before narrowing, because converting a value beyond the float range is
  // undefined. Infinity ends up at the largest float as well.
  if (number > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
  return static_cast<float>(number);
}

bool IsChannelListCode(EChannelColumn column, std::int32_t code) {
  static const CLocalization builtin;  // only the codes count, not their texts
  // Master is the one mode of the three that offers all seven protocols, so a protocol code is
  // found here whatever mode is in use.
  for (const SListEntry& entry : ChannelListEntries(column, kRs2Master, builtin)) {
    if (entry.code == code) return true;
  }
  return false;
}

bool CommitChannelCell(CChanelData& data, EChannelColumn column, const SCellInput& input) {
  // Judged by the protocol stored before this edit. A new protocol affects which cells are locked
  // from the next commit on.
  if (IsChannelCellFixed(data.protocol, column)) return false;
  const std::string& text = input.text;
  switch (column) {
    case C::kName:
      return Store(data.name, text);
    case C::kProtocol:
    case C::kDataType:
    case C::kCrash:
    case C::kFunction:
    case C::kAddressLength: {
      // No code means that nothing was chosen in the list, so the field keeps its value.
      if (!input.code) return false;
      std::int32_t* field = column == C::kProtocol   ? &data.protocol
                            : column == C::kDataType ? &data.datatype
                            : column == C::kCrash    ? &data.crash
                            : column == C::kFunction ? &data.function
                                                     : &data.address_length;
      return Store(*field, *input.code);
    }
    case C::kAddress:
      // The number is cut down twice: parsing saturates to 32 bits and ignores what follows the
      // digits, then the column's clamp applies. "300abc" on an RTU channel is read as 300 and
      // stored as 247.
      return Store(data.net_address, ChannelColumnValue(data, column, ParseLeadingInteger(text)));
    case C::kTimeout:
      return Store(data.delay, ChannelColumnValue(data, column, ParseLeadingInteger(text)));
    case C::kDecimals:
      return Store(data.format_float_digits, ChannelColumnValue(data, column, ParseLeadingInteger(text)));
    case C::kBound:
      return Store(data.bound, ChannelBoundValue(ParseLeadingReal(text)));
    case C::kRegister:
      // Needs its own parser: ParseLeadingInteger would stop at the "x" and read 0.
      return Store(data.register_address, RegisterFromText(text));
    case C::kChain:
      return Store(data.chain, ChannelColumnValue(data, column, ParseLeadingInteger(text)));
    case C::kHash: {
      // Three fields are stored in turn. Store stands to the left of each "||" because the
      // operator skips its right side once the left is true, and the later fields would then go
      // unwritten. A "0x" text leaves hash_source as it was; a name replaces it.
      bool changed = Store(data.hash, static_cast<std::int32_t>(HashFromText(text)));
      if (!IsHashText(text)) changed = Store(data.hash_source, text) || changed;
      changed = Store(data.show_hash_source, false) || changed;
      return changed;
    }
    case C::kIndex:
      return Store(data.index, ChannelColumnValue(data, column, ParseLeadingInteger(text)));
    case C::kInUse:
    case C::kArchiving:
    case C::kCount:
      break;
  }
  return false;
}

CChanelData DefaultChannel(int channel, const CLocalization& localization) {
  CChanelData data;
  data.name = FormatText("%s %d", localization.GetString(IDS_CHANEL_NAME_PATTERN), channel + 1);
  return data;
}

bool PasteChannel(const CChanelData& clipboard, CChanelData& row) {
  CChanelData pasted = clipboard;
  // Taking the row's own name before comparing means that a difference in name alone doesn't count
  // as a change.
  pasted.name = row.name;
  if (pasted == row) return false;
  row = std::move(pasted);
  return true;
}

}  // namespace tarvik
