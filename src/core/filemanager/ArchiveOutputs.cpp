/*
 * Chooses where a merge writes, puts its result in place, and words the messages shown after a
 * merge or a signature removal. A CMergeTarget is built from the inputs, then Prepare runs, the
 * merge writes to WritePath, and Finish settles the outcome. The short message overloads fill an
 * outcome struct and pass it to the full ones, which return nothing when there is nothing to tell.
 */
#include "core/filemanager/ArchiveOutputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "StringIds.h"
#include "core/archive/LineReader.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

namespace {

// Compares the files on disk, not the spelling of the paths, so a link to an input matches too. An
// error, as when the target does not exist yet, counts as different.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// "Ошибка записи файла", the file and the system's reason, a line each.
std::string WriteFailureText(const SWriteFailure& failure, const CLocalization& localization) {
  return localization.GetString(IDS_FILE_WRITE_ERROR) + "\n" + failure.path.string() + "\n" +
         std::generic_category().message(failure.error);
}

std::string LongLinesText(std::uint64_t lines, const CLocalization& localization) {
  // The text names the bound.
  static_assert(CLineReader::kMaxLineLength == 64 * 1024);
  return FormatText(localization.GetString(IDS_LONG_LINES_NOT_COPIED), lines);
}

}  // namespace

std::filesystem::path MergeTargetPath(const std::filesystem::path& chosen) {
  const std::string name = chosen.filename().string();
  // The search starts at index 1, so a leading dot is no extension: ".data" becomes ".data.csv",
  // while "a.txt" and "a." stay as they are.
  if (name.empty() || name.find('.', 1) != std::string::npos) return chosen;
  std::filesystem::path target = chosen;
  target += std::string(kMergeExtension);
  return target;
}

// The comparison needs the old target on disk, so it is made here, before Prepare can delete it.
// m_writePath copies m_target, which must stay declared first.
CMergeTarget::CMergeTarget(std::filesystem::path target, const std::vector<CFileFolderInfo>& inputs)
    : m_target(std::move(target)), m_writePath(m_target) {
  for (const CFileFolderInfo& input : inputs)
    if (IsSameFile(input.path, m_target)) m_replacesInput = true;
}

// Removes the new file when Finish was never reached, for example on an early return.
CMergeTarget::~CMergeTarget() {
  if (m_pending) ::unlink(m_writePath.c_str());
}

bool CMergeTarget::Prepare() {
  if (!m_replacesInput) {
    std::error_code ec;
    std::filesystem::remove(m_target, ec);
    return true;
  }
  // The new file goes in the target's own folder because rename cannot cross file systems.
  // mkostemp writes the final name into the pattern, which then becomes the write path.
  std::string pattern = (m_target.parent_path() / ".tarvik-merge-XXXXXX").native();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // mkostemp creates the file for its owner alone, so the input's permission bits are carried
  // over; the mask drops the file type bits.
  if (::stat(m_target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  ::close(fd);
  m_writePath = pattern;
  m_pending = true;
  return true;
}

bool CMergeTarget::Finish(bool completed) {
  if (!m_pending) return true;
  // Cleared first, so the destructor leaves the path alone whatever happens below.
  m_pending = false;
  if (completed && ::rename(m_writePath.c_str(), m_target.c_str()) == 0) return true;
  ::unlink(m_writePath.c_str());
  // Reached by a cancelled merge, which is no failure and gives true, or by a failed rename, which
  // gives false.
  return !completed;
}

std::optional<SArchiveOutputMessage> MergeMessage(bool targetFailed, const std::filesystem::path& target,
                                                  const CLocalization& localization) {
  SMergeOutcome outcome;
  outcome.targetFailed = targetFailed;
  return MergeMessage(outcome, target, localization);
}

std::optional<SArchiveOutputMessage> MergeMessage(const SMergeOutcome& outcome, const std::filesystem::path& target,
                                                  const CLocalization& localization) {
  if (outcome.targetFailed) {
    const std::string text = outcome.writeError != 0
                                 ? WriteFailureText(SWriteFailure{target, outcome.writeError}, localization)
                                 : localization.GetString(IDS_FILE_OPEN_ERROR) + "\n" + target.string();
    return SArchiveOutputMessage{localization.GetString(IDS_FILE_ERROR), text};
  }
  if (outcome.completed && outcome.longLines > 0)
    return SArchiveOutputMessage{localization.GetString(IDS_FILE_ERROR), LongLinesText(outcome.longLines, localization),
                                 true};
  return std::nullopt;
}

std::optional<SArchiveOutputMessage> RemoveSignMessage(bool completed, std::size_t failedFiles,
                                                       const CLocalization& localization) {
  // writeFailedFiles stays 0 here, so failed files are reported with the open error.
  SRemoveSignOutcome outcome;
  outcome.completed = completed;
  outcome.failedFiles = failedFiles;
  return RemoveSignMessage(outcome, localization);
}

std::optional<SArchiveOutputMessage> RemoveSignMessage(const SRemoveSignOutcome& outcome,
                                                       const CLocalization& localization) {
  if (!outcome.completed) return std::nullopt;
  std::vector<std::string> parts;
  // failedFiles includes the write failures: 3 failed with 1 of them a write leaves 2 for the open
  // error, while 2 and 2 leave none.
  if (outcome.failedFiles > outcome.writeFailedFiles) parts.push_back(localization.GetString(IDS_FILE_OPEN_ERROR));
  if (outcome.firstWriteFailure) parts.push_back(WriteFailureText(*outcome.firstWriteFailure, localization));
  if (outcome.longLines > 0) parts.push_back(LongLinesText(outcome.longLines, localization));
  if (parts.empty()) return std::nullopt;
  std::string text = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) text += "\n\n" + parts[i];
  return SArchiveOutputMessage{localization.GetString(IDS_FILE_ERROR), text, outcome.failedFiles == 0};
}

}  // namespace tarvik
