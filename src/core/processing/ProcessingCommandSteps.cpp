/*
 * Makes the decisions that fall between the dialogs of a processing command, without touching any
 * window.
 */
#include "core/processing/ProcessingCommandSteps.h"

namespace tarvik {

std::vector<int> ChosenChannels(const std::vector<bool>& ticked) {
  std::vector<int> channels;
  // Rows past the 64 selectable channels are ignored even when ticked; a shorter list simply ends
  // sooner.
  for (std::size_t row = 0; row < ticked.size() && row < static_cast<std::size_t>(kSelectableChannelCount); ++row)
    if (ticked[row]) channels.push_back(static_cast<int>(row));
  return channels;
}

bool ProcessingInputReady(const std::vector<int>& channels, std::size_t archiveFiles) {
  return !channels.empty() && archiveFiles > 0;
}

EProcessingEnd ProcessingEnd(int runResult, bool hasResult) {
  // A run that did not return 1 ends quietly even if a result exists.
  if (runResult != 1) return EProcessingEnd::kQuiet;
  return hasResult ? EProcessingEnd::kShowResult : EProcessingEnd::kNoValuesMessage;
}

}  // namespace tarvik
