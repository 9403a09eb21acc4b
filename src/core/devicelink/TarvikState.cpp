/*
 * Turns the logger's block of state registers into a STarvikState, and its bit masks into
 * localized text. Both text functions pass a table of bits and string ids to BitsText, so the
 * order of a table is the order of the names shown.
 */
#include "core/devicelink/TarvikState.h"

#include <utility>

#include "StringIds.h"
#include "core/base/Localization.h"

namespace tarvik {

STarvikState DecodeTarvikState(std::span<const std::uint16_t, kTarvikStateCount> regs) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  STarvikState s;
  s.start_cause = regs[0];
  s.last_net_error = regs[1];
  s.memory_signature = "0x";
  // Registers 2 to 17 give 16 words of four digits, highest digit first, so 0x1A2B adds "1A2B" and
  // the whole text has 66 characters.
  for (std::size_t i = 2; i < 18; ++i) {
    for (const int shift : {12, 8, 4, 0}) s.memory_signature += kHex[(regs[i] >> shift) & 0xF];
  }
  s.status_flags = regs[18];
  return s;
}

namespace {
// Walks the table rather than the value: bits missing from the table are skipped, and the
// separator goes in only once a name has been written.
template <typename T, std::size_t N>
std::string BitsText(const CLocalization& localization, T value, const std::pair<T, SStringId> (&names)[N],
                     const char* separator) {
  std::string text;
  for (const auto& [bit, id] : names) {
    if ((value & bit) == 0) continue;
    if (!text.empty()) text += separator;
    text += localization.GetString(id);
  }
  return text;
}
}  // namespace

std::string StatusFlagsText(const CLocalization& localization, std::uint16_t flags) {
  static const std::pair<std::uint16_t, SStringId> kNames[] = {
      {STarvikState::kDefaultParameters, IDS_DEFAULT_PARAMETERS},
      {STarvikState::kFlashFailure, IDS_FLASH_FAILURE},
      {STarvikState::kArchivingSwitchOff, IDS_ARCHIVING_SWITCH_OFF},
      {STarvikState::kArchivingDataLost, IDS_ARCHIVING_DATA_LOST},
      {STarvikState::kNoMemoryCard, IDS_NO_MEMORY_CARD},
  };
  // "не установлены" only when no bit at all is set: bits without a name of
  // their own leave the text empty rather than claim that nothing is set.
  if (flags == 0) return localization.GetString(IDS_STATE_FLAGS_NOT_SET);
  return BitsText(localization, flags, kNames, "; ");
}

// A cause of 0x06 has the power-on and software reset bits set and names the software reset first,
// as the table does.
std::string StartCauseText(const CLocalization& localization, std::uint32_t cause) {
  // The software reset comes first.
  static const std::pair<std::uint32_t, SStringId> kNames[] = {
      {STarvikState::kSoftReset, IDS_SOFT_RESET},
      {STarvikState::kHardReset, IDS_HARD_RESET},
      {STarvikState::kPowerOn, IDS_TURNED_ON},
      {STarvikState::kWatchdogReset, IDS_WATCHDOG_TIMER_RESET},
      {STarvikState::kWindowWatchdogReset, IDS_WINDOW_WATCHDOG_TIMER_RESET},
      {STarvikState::kLowPowerReset, IDS_LOW_POWER_RESET},
  };
  return BitsText(localization, cause, kNames, ", ");
}

}  // namespace tarvik
