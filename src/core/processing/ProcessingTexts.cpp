/*
 * Gathers the localized strings of the processing dialogs and message boxes into plain structs
 * that the caller owns. Each call looks its strings up anew by identifier and keeps nothing, so a
 * struct filled earlier does not follow a later change of language.
 */
#include "core/processing/ProcessingTexts.h"

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

std::string ArchiveChannelText(int channel, const CLocalization& localization) {
  // Channels are counted from 0 inside the program and from 1 on screen, hence the added 1.
  return FormatText("%s %d", localization.GetString(IDS_CHANEL_NAME_PATTERN), channel + 1);
}

SSelectChanelsTexts SelectChanelsTexts(const CLocalization& localization) {
  // The values fill the struct by position, so their order must match the members in the header; a
  // swap would still compile and show the wrong text.
  return {localization.GetString(IDS_SELECT_CHANELS_DLG_CAPTION),
          localization.GetString(IDS_OK),
          localization.GetString(IDS_CANCEL),
          localization.GetString(IDS_SELECT_ALL),
          localization.GetString(IDS_SELECT_NONE),
          localization.GetString(IDS_CHANNEL_NAME)};
}

SRangeSelectTexts RangeSelectTexts(const CLocalization& localization) {
  // Filled by position as well: the two group titles come before the two limits, and the high
  // limit before the low one.
  return {localization.GetString(IDS_SELECT_RANGE), localization.GetString(IDS_WARNING),
          localization.GetString(IDS_FAILURE),      localization.GetString(IDS_HIGH_LIMIT),
          localization.GetString(IDS_LOW_LIMIT),    localization.GetString(IDS_OK),
          localization.GetString(IDS_CANCEL)};
}

SResultDlgTexts ThreeExtremesResultTexts(const CLocalization& localization) {
  return {localization.GetString(IDS_3_EXTRENUMS_RESULT_DLG_CAPTION), localization.GetString(IDS_OK)};
}

SResultDlgTexts SelectByRangeResultTexts(const CLocalization& localization) {
  return {localization.GetString(IDS_SEL_BY_RANGE_REZ), localization.GetString(IDS_OK)};
}

SProcessingMessage NoValuesOfCorrectFormatMessage(const CLocalization& localization) {
  return {localization.GetString(IDS_FILE_ERROR), localization.GetString(IDS_NO_VALUES_OF_CORRECT_FORMAT)};
}

SProcessingMessage NoValuesWithinRangeMessage(const CLocalization& localization) {
  return {localization.GetString(IDS_SEL_BY_RANGE_REZ), localization.GetString(IDS_NO_VALUES_WITHIN_RANGE)};
}

}  // namespace tarvik
