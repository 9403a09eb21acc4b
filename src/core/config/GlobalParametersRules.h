#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/config/CellInput.h"
#include "core/config/EditLimits.h"
#include "core/config/PageColours.h"
#include "core/devicelink/GlobalArchiveParameters.h"

namespace tarvik {

class CLocalization;
struct SAppSettings;

// The rules of the global block of the archiving parameters page: the RS2
// line and the archiving parameters of the logger, compared with the stored
// copy in the settings.

// The fields of the block, in the order of the record.
enum class EGlobalField : int {
  kBaud,
  kStopBits,
  kParity,
  kDeviceAddress,
  kAnswerDelay,
  kMode,
  kPollingPeriod,
  kArchivePeriod,
  kOverflow,
  kClockCorrection,
  kMasterSpyTimeout,  // with the automatic Master/Spy switching box
  kDigitalSignature,
  kLastValidValues,  // with the error-logging box
  kCount
};
inline constexpr int kGlobalFieldCount = static_cast<int>(EGlobalField::kCount);

// The lists of the block's combo boxes.
enum class EGlobalList : int { kBaud, kStopBits, kParity, kMode, kOverflow, kDigitalSignature };

// The two check boxes, each in front of its edit.
enum class EGlobalCheckBox : int { kMasterSpySwitch, kErrorLogOff };

// What the block's controls hold: the code of the entry chosen in each combo
// box, the text of each edit, and the two check boxes. The edit behind a
// check box (and its label) is enabled exactly while its box is ticked.
struct SGlobalBlockFields {
  std::int32_t baud_code = 3;
  std::int32_t stop_bits = 0;
  std::int32_t parity = 0;
  std::string device_address;
  std::string answer_delay;
  std::int32_t mode = 0;
  std::string polling_period;
  std::string archive_period;
  std::int32_t overflow_behavior = 0;
  std::string clock_correction;
  bool master_spy_ticked = false;
  std::string master_spy_timeout;
  std::int32_t digital_signature = 0;
  bool error_log_off_ticked = false;
  std::string last_valid_values;

  friend bool operator==(const SGlobalBlockFields&, const SGlobalBlockFields&) = default;
};

// The stored copy of the block kept in the settings (port_speed_arch ...
// digital_signature and last_valid_values).
SGlobalArchiveParameters StoredGlobalParameters(const SAppSettings& settings);
// Puts a record into the stored copy; the synchronised flag is left alone
// (the page's values stored without the logger, as for a settings file).
void StoreGlobalParameters(SAppSettings& settings, const SGlobalArchiveParameters& parameters);

// The values of the defaults button: 9600, one stop bit, no parity, address
// 16, delay 1, Master, 1000 ms, 10 s, stop, no correction, no automatic
// switching, no signature, errors registered.
SGlobalArchiveParameters DefaultGlobalParameters();

// The entries of a combo box. The RS2 modes "Master", "Spy" and "Slave" are
// the same in every language; the signature list puts "on" (1) before "off"
// (0).
std::vector<SListEntry> GlobalListEntries(EGlobalList list, const CLocalization& localization);

// Characters, digit-only typing and bounds of the block's edits; an empty
// limit for the fields that are combo boxes. The clock correction also takes a
// minus sign, hence it is not digits-only (its pattern is the field's).
SEditLimits GlobalFieldLimits(EGlobalField field);

// The controls showing a record: numbers as decimals ("%u", the clock
// correction "%d"); a check-box field with a non-zero value ticks its box and
// shows the value, with zero it clears the box and empties the edit.
SGlobalBlockFields GlobalBlockFields(const SGlobalArchiveParameters& parameters);
// The record the controls stand for: edits read as unsigned decimals ("%u",
// wrapped to 16 bits as the registers hold them), the clock correction as a
// signed decimal; an edit whose box is clear reads 0.
SGlobalArchiveParameters GlobalBlockRecord(const SGlobalBlockFields& fields);

// A click on a check box: ticking it while its edit reads 0 (or is empty)
// puts "1" into the edit; clearing it leaves the text, which then reads 0.
void ClickGlobalCheckBox(SGlobalBlockFields& fields, EGlobalCheckBox box, bool ticked);

// Whether writing the block is due: not when the block is synchronised and
// the record equals the stored copy field by field.
bool GlobalWriteDue(const SAppSettings& settings, const SGlobalArchiveParameters& record);

// A successful read (the logger's answer) or write (the record written): the
// clock correction, a one-time adjustment, becomes 0, the record becomes the
// stored copy and the block is synchronised. Returns the stored record, from
// which the page refills (after a write the clock correction field shows "0").
SGlobalArchiveParameters StoreSynchronizedGlobalParameters(SAppSettings& settings, SGlobalArchiveParameters parameters);

// Whether one field of the record equals the same field of `stored`.
bool GlobalFieldEquals(const SGlobalArchiveParameters& shown, const SGlobalArchiveParameters& stored,
                       EGlobalField field);

// The colour state of one field after a read, a write, the defaults or a
// check-box click: a field that differs from the stored copy is changed; an
// equal one is normal when the block is synchronised, else changed. A check
// box takes the state of its field.
EChangedState GlobalFieldState(const SAppSettings& settings, const SGlobalArchiveParameters& shown, EGlobalField field);
std::array<EChangedState, kGlobalFieldCount> GlobalBlockStates(const SAppSettings& settings,
                                                               const SGlobalArchiveParameters& shown);

// A field that lost the focus is re-coloured only while the block is
// synchronised: its new state, or none (it keeps its colour). The count of
// last correct values re-colours the whole block instead.
std::optional<EChangedState> GlobalFieldStateOnFocusLoss(const SAppSettings& settings,
                                                         const SGlobalArchiveParameters& shown, EGlobalField field);

}  // namespace tarvik
