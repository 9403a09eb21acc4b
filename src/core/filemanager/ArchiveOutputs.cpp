#include "core/filemanager/ArchiveOutputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "StringIds.h"
#include "core/base/Localization.h"

namespace tarvik {

namespace {

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::filesystem::path MergeTargetPath(const std::filesystem::path& chosen) {
  const std::string name = chosen.filename().string();
  if (name.empty() || name.find('.', 1) != std::string::npos) return chosen;
  std::filesystem::path target = chosen;
  target += std::string(kMergeExtension);
  return target;
}

CMergeTarget::CMergeTarget(std::filesystem::path target, const std::vector<CFileFolderInfo>& inputs)
    : m_target(std::move(target)), m_writePath(m_target) {
  for (const CFileFolderInfo& input : inputs)
    if (IsSameFile(input.path, m_target)) m_replacesInput = true;
}

CMergeTarget::~CMergeTarget() {
  if (m_pending) ::unlink(m_writePath.c_str());
}

bool CMergeTarget::Prepare() {
  if (!m_replacesInput) {
    std::error_code ec;
    std::filesystem::remove(m_target, ec);
    return true;
  }
  std::string pattern = (m_target.parent_path() / ".tarvik-merge-XXXXXX").native();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::stat(m_target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  ::close(fd);
  m_writePath = pattern;
  m_pending = true;
  return true;
}

bool CMergeTarget::Finish(bool completed) {
  if (!m_pending) return true;
  m_pending = false;
  if (completed && ::rename(m_writePath.c_str(), m_target.c_str()) == 0) return true;
  ::unlink(m_writePath.c_str());
  return !completed;
}

std::optional<SArchiveOutputMessage> MergeMessage(bool targetFailed, const std::filesystem::path& target,
                                                  const CLocalization& localization) {
  if (!targetFailed) return std::nullopt;
  return SArchiveOutputMessage{localization.GetString(IDS_FILE_ERROR),
                               localization.GetString(IDS_FILE_OPEN_ERROR) + "\n" + target.string()};
}

std::optional<SArchiveOutputMessage> RemoveSignMessage(bool completed, std::size_t failedFiles,
                                                       const CLocalization& localization) {
  if (!completed || failedFiles == 0) return std::nullopt;
  return SArchiveOutputMessage{localization.GetString(IDS_FILE_ERROR), localization.GetString(IDS_FILE_OPEN_ERROR)};
}

}  // namespace tarvik
