/*
 * Converts the logger's global parameters between the settings' stored copy, a record and the
 * contents of the page's controls, and decides which fields count as changed and when a write is
 * due. The record stands in the middle: one pair of functions links it to the settings, another to
 * the controls, and comparisons are made between records, never between texts. The synchronised
 * flag lives in the settings. Here only StoreSynchronizedGlobalParameters sets it, while the write
 * and colour rules read it.
 */
#include "core/config/GlobalParametersRules.h"

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"
#include "core/config/SpeedList.h"

namespace tarvik {

namespace {

// The cast keeps the low 16 bits, so "65537" reads as 1. Range errors have to be caught by the
// field's validation before the text gets here.
std::uint16_t ReadUnsigned16(const std::string& text) {
  return static_cast<std::uint16_t>(ParseLeadingUnsigned(std::string_view(text)));
}

// Narrowed in two steps, first to 32 and then to 16 bits, so a number beyond the range wraps:
// "40000" becomes -25536.
std::int16_t ReadSigned16(const std::string& text) {
  return static_cast<std::int16_t>(static_cast<std::int32_t>(ParseLeadingInteger(std::string_view(text))));
}

std::string UnsignedText(std::uint32_t value) { return FormatText("%u", value); }

}  // namespace

// A field added to the record has to be added both here and in StoreGlobalParameters. Left out
// here, it would be compared at the record's default and the page could not refill it from the
// settings.
SGlobalArchiveParameters StoredGlobalParameters(const SAppSettings& settings) {
  SGlobalArchiveParameters p;
  p.baud_code = settings.port_speed_arch;
  p.stop_bits = settings.stop_bits_count;
  p.parity = settings.parity;
  p.device_address = settings.device_address_arch;
  p.answer_delay = settings.call_delay_arch;
  p.mode = settings.mode;
  p.polling_period = settings.polling_interval;
  p.archive_period = settings.archive_period;
  p.overflow_behavior = settings.overflow_behavior;
  // The field's range of -10000..10000 fits in 16 bits, so a value within its limits comes through
  // the cast unchanged.
  p.clock_correction = static_cast<std::int16_t>(settings.clock_correction);
  p.master_spy_timeout = settings.master_spy;
  // Any non-zero number counts as on, and StoreGlobalParameters writes it back as 1, so a stored 5
  // becomes 1 after one round trip.
  p.digital_signature = settings.digital_signature != 0;
  p.last_valid_values = settings.last_valid_values;
  return p;
}

void StoreGlobalParameters(SAppSettings& settings, const SGlobalArchiveParameters& p) {
  settings.port_speed_arch = p.baud_code;
  settings.stop_bits_count = static_cast<std::uint16_t>(p.stop_bits);
  settings.parity = p.parity;
  settings.device_address_arch = p.device_address;
  settings.call_delay_arch = p.answer_delay;
  settings.mode = p.mode;
  settings.polling_interval = p.polling_period;
  settings.archive_period = p.archive_period;
  settings.overflow_behavior = p.overflow_behavior;
  settings.clock_correction = p.clock_correction;
  settings.master_spy = p.master_spy_timeout;
  settings.digital_signature = p.digital_signature ? 1 : 0;
  settings.last_valid_values = p.last_valid_values;
}

// The list fields hold entry codes, not the quantities shown: stop_bits 0 is the entry "1". The
// zeros in master_spy_timeout and last_valid_values lie below their edits' lower bound of 1
// because they stand for a clear check box. ApplyFieldLimits also uses the list codes from here in
// place of unknown ones in a loaded file, so each must be in its list.
SGlobalArchiveParameters DefaultGlobalParameters() {
  SGlobalArchiveParameters p;
  p.baud_code = 3;
  p.stop_bits = 0;
  p.parity = 0;
  p.device_address = 16;
  p.answer_delay = 1;
  p.mode = 0;
  p.polling_period = 1000;
  p.archive_period = 10;
  p.overflow_behavior = 0;
  p.clock_correction = 0;
  p.master_spy_timeout = 0;
  p.digital_signature = false;
  p.last_valid_values = 0;
  return p;
}

std::vector<SListEntry> GlobalListEntries(EGlobalList list, const CLocalization& localization) {
  switch (list) {
    case EGlobalList::kBaud:
      return SpeedListEntries();
    case EGlobalList::kStopBits:
      return {{0, "1"}, {1, "2"}};
    case EGlobalList::kParity:
      return {{0, localization.GetString(IDS_PARITY_NONE)},
              {1, localization.GetString(IDS_PARITY_EVEN)},
              {2, localization.GetString(IDS_PARITY_ODD)}};
    case EGlobalList::kMode:
      return {{0, "Master"}, {1, "Spy"}, {2, "Slave"}};
    case EGlobalList::kOverflow:
      return {{0, localization.GetString(IDS_CARD_OVERFLOW_STOP)},
              {1, localization.GetString(IDS_CARD_OVERFLOW_DELETE)}};
    case EGlobalList::kDigitalSignature:
      // Here position and code differ: code 1 comes first. A selection has to be looked up by its
      // code, not by its index.
      return {{1, localization.GetString(IDS_DS_ON)}, {0, localization.GetString(IDS_DS_OFF)}};
  }
  return {};
}

// The first number leaves room for the longest bound: "65535" takes 5 characters and "-10000"
// takes 6. It does not replace the bounds, as "999" fits in 3 characters but is above 247.
SEditLimits GlobalFieldLimits(EGlobalField field) {
  switch (field) {
    case EGlobalField::kDeviceAddress:
      return {3, true, 1, 247};
    case EGlobalField::kAnswerDelay:
      return {2, true, 0, 50};
    case EGlobalField::kPollingPeriod:
      return {5, true, 2, 65535};
    case EGlobalField::kArchivePeriod:
      return {5, true, 1, 65535};
    case EGlobalField::kClockCorrection:
      return {6, false, -10000, 10000};
    case EGlobalField::kMasterSpyTimeout:
      return {5, true, 1, 65535};
    case EGlobalField::kLastValidValues:
      return {3, true, 1, 100};
    default:
      // Equal bounds of 0 mean no check. Such a limit must not be used for clamping, which would
      // force every number to 0.
      return {};
  }
}

SGlobalBlockFields GlobalBlockFields(const SGlobalArchiveParameters& p) {
  SGlobalBlockFields f;
  f.baud_code = p.baud_code;
  f.stop_bits = p.stop_bits;
  f.parity = p.parity;
  f.device_address = UnsignedText(p.device_address);
  f.answer_delay = UnsignedText(p.answer_delay);
  f.mode = p.mode;
  f.polling_period = UnsignedText(p.polling_period);
  f.archive_period = UnsignedText(p.archive_period);
  f.overflow_behavior = p.overflow_behavior;
  f.clock_correction = FormatText("%d", p.clock_correction);
  // Zero has no text of its own: it shows as a clear box and an empty edit, and 30 as a ticked box
  // with "30". GlobalBlockRecord turns both back into the same numbers.
  f.master_spy_ticked = p.master_spy_timeout != 0;
  f.master_spy_timeout = f.master_spy_ticked ? UnsignedText(p.master_spy_timeout) : std::string();
  f.digital_signature = p.digital_signature ? 1 : 0;
  f.error_log_off_ticked = p.last_valid_values != 0;
  f.last_valid_values = f.error_log_off_ticked ? UnsignedText(p.last_valid_values) : std::string();
  return f;
}

SGlobalArchiveParameters GlobalBlockRecord(const SGlobalBlockFields& f) {
  SGlobalArchiveParameters p;
  p.baud_code = f.baud_code;
  p.stop_bits = f.stop_bits;
  p.parity = f.parity;
  p.device_address = ReadUnsigned16(f.device_address);
  p.answer_delay = ReadUnsigned16(f.answer_delay);
  p.mode = f.mode;
  p.polling_period = ReadUnsigned16(f.polling_period);
  p.archive_period = ReadUnsigned16(f.archive_period);
  p.overflow_behavior = f.overflow_behavior;
  p.clock_correction = ReadSigned16(f.clock_correction);
  // The box outranks the text: with "30" still in the edit and the box clear, the record gets 0.
  p.master_spy_timeout = f.master_spy_ticked ? ReadUnsigned16(f.master_spy_timeout) : 0;
  p.digital_signature = f.digital_signature != 0;
  p.last_valid_values = f.error_log_off_ticked ? ReadUnsigned16(f.last_valid_values) : 0;
  return p;
}

void ClickGlobalCheckBox(SGlobalBlockFields& fields, EGlobalCheckBox box, bool ticked) {
  const bool switchBox = box == EGlobalCheckBox::kMasterSpySwitch;
  // Both references point into the caller's fields, so the assignments below change the block
  // directly. They must pick the same box, or one box would alter the other's edit.
  bool& state = switchBox ? fields.master_spy_ticked : fields.error_log_off_ticked;
  std::string& text = switchBox ? fields.master_spy_timeout : fields.last_valid_values;
  state = ticked;
  // A ticked box must not stand for 0, since a refill from such a record would clear it again. The
  // 1 is the lowest value both edits admit. A text left from before, such as "30", is kept.
  if (ticked && ParseLeadingUnsigned(std::string_view(text)) == 0) text.assign(1, '1');
}

bool GlobalWriteDue(const SAppSettings& settings, const SGlobalArchiveParameters& record) {
  // Right after a read or write the stored clock correction is 0, so entering a correction of 5
  // makes a write due although the block is synchronised.
  return !(settings.global_parameters_synchronized && record == StoredGlobalParameters(settings));
}

// To be called only after the exchange with the logger succeeded. The record is taken by value, so
// clearing its correction does not touch the caller's copy.
SGlobalArchiveParameters StoreSynchronizedGlobalParameters(SAppSettings& settings,
                                                           SGlobalArchiveParameters parameters) {
  parameters.clock_correction = 0;
  StoreGlobalParameters(settings, parameters);
  settings.global_parameters_synchronized = true;
  // Read back from the settings instead of returning `parameters`, so the page shows exactly what
  // later comparisons will use.
  return StoredGlobalParameters(settings);
}

bool GlobalFieldEquals(const SGlobalArchiveParameters& a, const SGlobalArchiveParameters& b, EGlobalField field) {
  switch (field) {
    case EGlobalField::kBaud:
      return a.baud_code == b.baud_code;
    case EGlobalField::kStopBits:
      return a.stop_bits == b.stop_bits;
    case EGlobalField::kParity:
      return a.parity == b.parity;
    case EGlobalField::kDeviceAddress:
      return a.device_address == b.device_address;
    case EGlobalField::kAnswerDelay:
      return a.answer_delay == b.answer_delay;
    case EGlobalField::kMode:
      return a.mode == b.mode;
    case EGlobalField::kPollingPeriod:
      return a.polling_period == b.polling_period;
    case EGlobalField::kArchivePeriod:
      return a.archive_period == b.archive_period;
    case EGlobalField::kOverflow:
      return a.overflow_behavior == b.overflow_behavior;
    case EGlobalField::kClockCorrection:
      return a.clock_correction == b.clock_correction;
    case EGlobalField::kMasterSpyTimeout:
      return a.master_spy_timeout == b.master_spy_timeout;
    case EGlobalField::kDigitalSignature:
      return a.digital_signature == b.digital_signature;
    case EGlobalField::kLastValidValues:
      return a.last_valid_values == b.last_valid_values;
    // kCount is no field and falls through to "equal". A new field without a case above would do
    // the same and never show as different.
    case EGlobalField::kCount:
      break;
  }
  return true;
}

EChangedState GlobalFieldState(const SAppSettings& settings, const SGlobalArchiveParameters& shown,
                               EGlobalField field) {
  // Every field is judged afresh: an equal field of a block that is not
  // synchronised is changed whatever it showed before.
  return EvaluateChangedState(EChangedState::kChanged,
                              GlobalFieldEquals(shown, StoredGlobalParameters(settings), field),
                              settings.global_parameters_synchronized);
}

std::array<EChangedState, kGlobalFieldCount> GlobalBlockStates(const SAppSettings& settings,
                                                               const SGlobalArchiveParameters& shown) {
  // Indexed by the EGlobalField value, so the enumerators have to stay consecutive from 0 up to
  // kCount.
  std::array<EChangedState, kGlobalFieldCount> states{};
  for (int i = 0; i < kGlobalFieldCount; ++i)
    states[static_cast<std::size_t>(i)] = GlobalFieldState(settings, shown, static_cast<EGlobalField>(i));
  return states;
}

std::optional<EChangedState> GlobalFieldStateOnFocusLoss(const SAppSettings& settings,
                                                         const SGlobalArchiveParameters& shown, EGlobalField field) {
  // Without synchronisation GlobalFieldState would answer kChanged even for an equal field;
  // returning none leaves the colour alone instead.
  if (!settings.global_parameters_synchronized) return std::nullopt;
  return GlobalFieldState(settings, shown, field);
}

}  // namespace tarvik
