#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive/LineWriter.h"
#include "core/base/FileFolderInfo.h"

namespace tarvik {

class CLocalization;

// The files the archive commands of the file manager write: the merged file
// and the signature-free copies.

// The merge's save dialog: the default extension and the filter.
inline constexpr std::string_view kMergeExtension = ".csv";
inline constexpr std::string_view kMergeFilter = "CSV files|*.csv||";

// The merged file for the name the save dialog gave: the default extension
// appended when the name has none (a name ending in "." has an empty one).
std::filesystem::path MergeTargetPath(const std::filesystem::path& chosen);

// The merge's target. A merge starts a new file: an existing file of the
// target's name is deleted before the merge runs, and a merge that is
// cancelled leaves what it wrote. When the target is one of the files merged,
// deleting it would lose what it holds: the merge then writes a new file
// beside it and puts it in its place only once every file has been read
// (a cancelled or failed merge leaves that input as it was).
class CMergeTarget {
 public:
  CMergeTarget(std::filesystem::path target, const std::vector<CFileFolderInfo>& inputs);
  ~CMergeTarget();
  CMergeTarget(const CMergeTarget&) = delete;
  CMergeTarget& operator=(const CMergeTarget&) = delete;

  // Deletes the old target, or makes the new file beside it. False when the
  // new file cannot be made (the merge is not run then).
  bool Prepare();
  // Where the merge writes.
  const std::filesystem::path& WritePath() const { return m_writePath; }
  const std::filesystem::path& Target() const { return m_target; }
  bool ReplacesAnInput() const { return m_replacesInput; }
  // After the merge (`completed`: it ran to its end): the new file takes the
  // input's place, or goes when the merge did not complete. False when it
  // could not take the place.
  bool Finish(bool completed);

 private:
  std::filesystem::path m_target;
  std::filesystem::path m_writePath;
  bool m_replacesInput = false;
  bool m_pending = false;  // a new file beside the target waits to take its place
};

// A message box after a command that writes files.
struct SArchiveOutputMessage {
  std::string caption;
  std::string text;
  // Only a notice of what was left out, no failure: shown as a warning.
  bool warning = false;
  bool operator==(const SArchiveOutputMessage&) const = default;
};

// How a merge ended, for its message.
struct SMergeOutcome {
  // It ran to its end.
  bool completed = false;
  // The target could not be made, written or put in place.
  bool targetFailed = false;
  // The system's error number when a write of the target failed, else 0.
  int writeError = 0;
  // Lines over the line bound of the reader, not copied.
  std::uint64_t longLines = 0;
};

// How a signature removal ended, for its message.
struct SRemoveSignOutcome {
  bool completed = false;
  // Files not written whole, and of those the ones a write failed on.
  std::size_t failedFiles = 0;
  std::size_t writeFailedFiles = 0;
  // The first copy a write failed on, with the system's reason.
  std::optional<SWriteFailure> firstWriteFailure;
  // Lines over the line bound of the reader, not copied.
  std::uint64_t longLines = 0;
};

// After the merge: when its target could not be made, written or put in
// place, "Ошибка файла" / "Не удается открыть файл" with the target's path;
// otherwise nothing (a completed or cancelled merge shows nothing).
std::optional<SArchiveOutputMessage> MergeMessage(bool targetFailed, const std::filesystem::path& target,
                                                  const CLocalization& localization);

// The same, telling what failed: a target that a write failed on (the merge
// removed it) gives "Ошибка файла" / "Ошибка записи файла" with the target's
// path and the system's reason (ENOSPC: the disk is full); one that could not
// be made or put in place, the message above. A completed merge that left out
// lines over the line bound gives a warning with their count ("Строки длиннее
// 64 КБ не скопированы: %u"); otherwise nothing.
std::optional<SArchiveOutputMessage> MergeMessage(const SMergeOutcome& outcome, const std::filesystem::path& target,
                                                  const CLocalization& localization);

// After the signature removal: when it ran to its end but some files could
// not be read or their copies not be written, "Ошибка файла" / "Не удается
// открыть файл" (the other files were written); otherwise nothing.
std::optional<SArchiveOutputMessage> RemoveSignMessage(bool completed, std::size_t failedFiles,
                                                       const CLocalization& localization);

// The same, telling what failed: a failed write as "Ошибка записи файла"
// with the copy's path and the system's reason (the first such copy), and
// files that could not be read or created as "Не удается открыть файл" as
// above. When the run ended and copied lines but left out lines over the line
// bound, their count follows ("Строки длиннее 64 КБ не скопированы: %u"); with
// no failure that notice alone is shown, as a warning. A cancelled run shows
// nothing.
std::optional<SArchiveOutputMessage> RemoveSignMessage(const SRemoveSignOutcome& outcome,
                                                       const CLocalization& localization);

}  // namespace tarvik
