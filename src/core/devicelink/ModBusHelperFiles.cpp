// The memory-card operations of the device link, built on the logger's file
// service function.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "devicelink/CodePage.h"
#include "devicelink/ModBusHelper.h"
#include "shell/AtomicFile.h"

namespace tarvik {

namespace {

constexpr std::uint32_t kDirectorySlowMs = 250;
constexpr std::uint32_t kFileSlowMs = 1000;
constexpr std::uint32_t kCardStatusSlowMs = 1000;

bool IsBusy(ModbusError e) { return e == ModbusError::DeviceBusy || e == ModbusError::ActionInProgress; }

bool Stopped(const CCancelEvent* stop) { return stop && stop->IsSet(); }

// Lengthens the read timeout for a scope and puts it back (only when the
// lengthening succeeded).
class CSlowScope {
 public:
  CSlowScope(CModBusHelper& link, bool slow, std::uint32_t ms) : m_link(link), m_ms(slow ? ms : 0) {
    if (m_ms && !m_link.IncreaseReadTimeout(m_ms)) m_ms = 0;
  }
  ~CSlowScope() {
    if (m_ms) m_link.DecreaseReadTimeout(m_ms);
  }
  CSlowScope(const CSlowScope&) = delete;
  CSlowScope& operator=(const CSlowScope&) = delete;

 private:
  CModBusHelper& m_link;
  std::uint32_t m_ms;
};

}  // namespace

void CModBusHelper::FileServiceRepeated(std::uint8_t address, EFileService subfunction,
                                        const std::vector<std::uint8_t>& data, SReadBuffer& answer,
                                        const CCancelEvent* stop) {
  do {
    RunTransaction(
        [&] {
          m_master->FileService(address, static_cast<std::uint8_t>(subfunction), data.data(), data.size(), answer,
                                stop);
        },
        stop);
  } while (m_master->GetLastFailed() && IsBusy(m_master->GetLastError()) && !Stopped(stop));
}

bool CModBusHelper::DirectoryEntry(std::uint8_t address, EFileService subfunction,
                                   const std::vector<std::uint8_t>& data, SFileInfo& info, bool slow,
                                   const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return false;
  SUnlockOnExit unlock{*this};
  CSlowScope slower(*this, slow, kDirectorySlowMs);
  SReadBuffer answer;
  FileServiceRepeated(address, subfunction, data, answer, stop);
  if (m_master->GetLastFailed() || answer.empty()) return false;
  info = DecodeFileInfo(answer.data);
  return true;
}

bool CModBusHelper::GetDirectoryInfo(std::uint8_t address, const std::string& cardPath, SFileInfo& info, bool slow,
                                     const CCancelEvent* stop) {
  return DirectoryEntry(address, EFileService::kDirectoryInfo, DirectoryInfoRequest(ToDeviceText(cardPath)), info, slow,
                        stop);
}

bool CModBusHelper::GetDirectoryItemInfo(std::uint8_t address, std::uint16_t item, SFileInfo& info, bool slow,
                                         const CCancelEvent* stop) {
  return DirectoryEntry(address, EFileService::kDirectoryItemInfo, DirectoryItemInfoRequest(item), info, slow, stop);
}

std::vector<SFileInfo> CModBusHelper::GetDirectoryListing(std::uint8_t address, const std::string& pattern,
                                                          bool holdLock, const CCancelEvent* stop) {
  std::vector<SFileInfo> list;
  if (!m_initialized) {
    NotifyResult();
    return list;
  }
  if (holdLock && !LockDevice(stop)) return list;
  std::optional<SUnlockOnExit> unlock;
  if (holdLock) unlock.emplace(SUnlockOnExit{*this});
  CSlowScope slower(*this, holdLock, kDirectorySlowMs);
  const bool slowEach = !holdLock;

  SFileInfo entry;
  if (!GetDirectoryInfo(address, pattern, entry, slowEach, stop)) return list;
  if (entry.name != ".") list.push_back(entry);
  // Item numbers are 16-bit: a logger that never ends its listing still ends here.
  for (std::uint32_t item = 1; item <= 0xFFFF; ++item) {
    if (!GetDirectoryItemInfo(address, static_cast<std::uint16_t>(item), entry, slowEach, stop)) break;
    if (entry.name == ".") continue;
    if (!list.empty() && entry.name == list.back().name) break;  // the logger repeats its last entry
    list.push_back(entry);
  }
  return list;
}

bool CModBusHelper::ReadFileFirst(std::uint8_t address, const std::string& cardPath, std::uint32_t offset,
                                  SReadBuffer& buffer, bool slow, const CCancelEvent* stop) {
  buffer.data.clear();
  if (!BeginOperation(stop)) return false;
  SUnlockOnExit unlock{*this};
  CSlowScope slower(*this, slow, kFileSlowMs);
  const auto data = ReadFirstRequest(offset, ToDeviceText(cardPath));
  RunTransaction(
      [&] {
        m_master->FileService(address, static_cast<std::uint8_t>(EFileService::kReadFirst), data.data(), data.size(),
                              buffer, stop);
      },
      stop);
  return true;
}

bool CModBusHelper::ReadFileNext(std::uint8_t address, std::uint32_t offset, SReadBuffer& buffer, bool slow,
                                 const CCancelEvent* stop) {
  buffer.data.clear();
  if (!BeginOperation(stop)) return false;
  SUnlockOnExit unlock{*this};
  CSlowScope slower(*this, slow, kFileSlowMs);
  const auto data = ReadNextRequest(offset);
  RunTransaction(
      [&] {
        m_master->FileService(address, static_cast<std::uint8_t>(EFileService::kReadNext), data.data(), data.size(),
                              buffer, stop);
      },
      stop);
  return true;
}

int CModBusHelper::ReadFile(std::uint8_t address, const std::string& cardPath, std::uint32_t offset, int target,
                            std::atomic<std::uint64_t>* totalDone, std::atomic<std::uint64_t>* fileDone, bool holdLock,
                            const SFileInfo& info, const CCancelEvent* stop, std::filesystem::path* temporaryPath) {
  if (info.IsDirectory()) return -1;
  if (target < 0) {
    std::error_code ec;
    const auto folder = std::filesystem::temp_directory_path(ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) return -1;
    std::string pattern = (folder / "tmpXXXXXX").string();
    target = ::mkstemp(pattern.data());
    if (target < 0) return -1;
    if (temporaryPath) *temporaryPath = pattern;
  }
  if (!m_initialized) {
    NotifyResult();
    return target;
  }
  if (holdLock && !LockDevice(stop)) return target;
  std::optional<SUnlockOnExit> unlock;
  if (holdLock) unlock.emplace(SUnlockOnExit{*this});
  CSlowScope slower(*this, holdLock, kFileSlowMs);
  const bool slowEach = !holdLock;

  std::uint64_t position = offset;
  const std::uint64_t size = info.size;
  // Writes a chunk, never past the recorded size; false when the file is
  // complete, the chunk was the last one, or the local write failed.
  auto store = [&](const SReadBuffer& chunk) {
    std::size_t count = chunk.size();
    if (position + count > size) count = position >= size ? 0 : static_cast<std::size_t>(size - position);
    if (count && !WriteAllToDescriptor(target, chunk.data.data(), count)) return false;
    position += count;
    if (totalDone) *totalDone += count;
    if (fileDone) *fileDone += count;
    return position < size && chunk.size() >= kFileChunkBytes;
  };

  SReadBuffer chunk;
  do {
    if (!ReadFileFirst(address, cardPath, offset, chunk, slowEach, stop)) return target;
  } while (m_master->GetLastFailed() && IsBusy(m_master->GetLastError()) && !Stopped(stop));
  if (m_master->GetLastFailed() || chunk.empty() || !store(chunk)) return target;

  while (true) {
    if (!ReadFileNext(address, static_cast<std::uint32_t>(position), chunk, slowEach, stop)) break;
    if (m_master->GetLastFailed()) {
      if (IsBusy(m_master->GetLastError()) && !Stopped(stop)) continue;
      break;
    }
    if (chunk.empty() || !store(chunk)) break;
  }
  return target;
}

bool CModBusHelper::DeleteItem(std::uint8_t address, const std::string& cardPath, bool isFolder, bool holdLock,
                               const CCancelEvent* stop) {
  if (!m_initialized) {
    NotifyResult();
    return false;
  }
  const bool lockWhole = holdLock || !isFolder;
  if (lockWhole && !LockDevice(stop)) return false;
  std::optional<SUnlockOnExit> unlock;
  if (lockWhole) unlock.emplace(SUnlockOnExit{*this});

  auto remove = [&](const std::string& path) {
    if (!lockWhole && !LockDevice(stop)) return false;
    std::optional<SUnlockOnExit> inner;
    if (!lockWhole) inner.emplace(SUnlockOnExit{*this});
    SReadBuffer answer;
    const auto data = DeleteRequest(ToDeviceText(path));
    RunTransaction(
        [&] {
          m_master->FileService(address, static_cast<std::uint8_t>(EFileService::kDelete), data.data(), data.size(),
                                answer, stop);
        },
        stop);
    return !m_master->GetLastFailed();
  };

  if (!isFolder) return remove(cardPath);

  const std::vector<SFileInfo> entries = GetDirectoryListing(address, cardPath + "\\*.*", holdLock, stop);
  for (const SFileInfo& entry : entries) {
    if (entry.name == "..") continue;
    if (!DeleteItem(address, cardPath + "\\" + entry.name, entry.IsDirectory(), holdLock, stop)) {
      // The rest is left where it is; a cancelled or closed link ends at once.
      return false;
    }
  }
  return remove(cardPath + "\\");
}

std::unique_ptr<SCardStatus> CModBusHelper::GetCardStatus(std::uint8_t address, const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return nullptr;
  SUnlockOnExit unlock{*this};
  CSlowScope slower(*this, true, kCardStatusSlowMs);
  SReadBuffer answer;
  FileServiceRepeated(address, EFileService::kCardStatus, {}, answer, stop);
  if (m_master->GetLastFailed() || answer.size() != kCardStatusBytes) return nullptr;
  return std::make_unique<SCardStatus>(
      DecodeCardStatus(std::span<const std::uint8_t, kCardStatusBytes>(answer.data.data(), kCardStatusBytes)));
}

}  // namespace tarvik
