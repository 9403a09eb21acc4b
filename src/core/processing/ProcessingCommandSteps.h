#pragma once

#include <cstddef>
#include <vector>

namespace tarvik {

// The steps of the file manager's "3 экстремума" and "По диапазону":
//
// 1. The channel selection dialog; Cancel ends the command.
// 2. ProcessingInputReady: without a chosen channel or an archive file
//    among the selected rows the command ends without a word.
// 3. Select by range only: the range dialog; Cancel ends the command, OK
//    gives the four bounds.
// 4. The operation behind the busy dialog; Cancel there ends the command.
// 5. ProcessingEnd: the result dialog, or the message that no file held a
//    line of the archive format.

// The channel selection list: one row per archive channel.
inline constexpr int kSelectableChannelCount = 64;

// The channel list of the selection dialog: the indexes of the ticked rows,
// in ascending order (possibly none).
std::vector<int> ChosenChannels(const std::vector<bool>& ticked);

// Whether the operation runs: at least one channel and one archive file.
bool ProcessingInputReady(const std::vector<int>& channels, std::size_t archiveFiles);

// What follows the busy dialog.
enum class EProcessingEnd {
  kQuiet,            // cancelled (or the operation could not finish): nothing more
  kShowResult,       // the result dialog
  kNoValuesMessage,  // no valid line in any file: the error box
};
// `runResult`: what the operation's Run returned; `hasResult`: it made a result.
EProcessingEnd ProcessingEnd(int runResult, bool hasResult);

}  // namespace tarvik
