// The memory-card operations of the device link, built on the logger's file
// service function.
#include <cerrno>
#include <optional>
#include <unordered_set>

#include "core/base/CodePage.h"
#include "core/devicelink/ModBusHelper.h"

namespace tarvik {

namespace {

constexpr std::uint32_t kDirectorySlowMs = 250;
constexpr std::uint32_t kFileSlowMs = 1000;
constexpr std::uint32_t kCardStatusSlowMs = 1000;

// These two codes make FileServiceRepeated and ReadFile send the same request again; other
// failures end the work there.
bool IsBusy(ModbusError e) { return e == ModbusError::DeviceBusy || e == ModbusError::ActionInProgress; }

// A null event means the caller offers no way to cancel, so it counts as not stopped.
bool Stopped(const CCancelEvent* stop) { return stop && stop->IsSet(); }

// Lengthens the read timeout for a scope and puts it back (only when the
// lengthening succeeded).
class CSlowScope {
 public:
  // Zero in m_ms means there is nothing to undo: it results from slow being false and from a
  // refused increase, so the destructor takes off only time that was really added.
  CSlowScope(CModBusHelper& link, bool slow, std::uint32_t ms) : m_link(link), m_ms(slow ? ms : 0) {
    if (m_ms && !m_link.IncreaseReadTimeout(m_ms)) m_ms = 0;
  }
  ~CSlowScope() {
    if (m_ms) m_link.DecreaseReadTimeout(m_ms);
  }
  // A copy would take the same milliseconds off a second time.
  CSlowScope(const CSlowScope&) = delete;
  CSlowScope& operator=(const CSlowScope&) = delete;

 private:
  CModBusHelper& m_link;
  std::uint32_t m_ms;
};

}  // namespace

// Leaves its outcome in m_master, where ExchangeResult picks it up. The caller must hold the
// device lock. The rounds are not counted: they end with an outcome other than busy, or once stop
// is set.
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

// Read this before the lock is released, because the next exchange on m_master overwrites both
// values.
ModbusError CModBusHelper::ExchangeResult() const {
  return m_master->GetLastFailed() ? m_master->GetLastError() : ModbusError::Success;
}

// Common body of the two directory queries. It writes info only on success, so after a failure the
// caller still has its old value.
bool CModBusHelper::DirectoryEntry(std::uint8_t address, EFileService subfunction,
                                   const std::vector<std::uint8_t>& data, SFileInfo& info, bool slow,
                                   const CCancelEvent* stop, ModbusError* result) {
  // Set in advance for the early return below: when BeginOperation refuses, no exchange has run
  // and m_master says nothing about this call.
  if (result) *result = m_initialized ? ModbusError::Cancelled : ModbusError::NotInitialized;
  if (!BeginOperation(stop)) return false;
  SUnlockOnExit unlock{*this};
  // Declared after unlock and so destroyed before it: the timeout is back to normal while the lock
  // is still held.
  CSlowScope slower(*this, slow, kDirectorySlowMs);
  SReadBuffer answer;
  FileServiceRepeated(address, subfunction, data, answer, stop);
  ModbusError outcome = ExchangeResult();
  // DecodeFileInfo needs bytes to work on, so a successful exchange without data is turned into an
  // error first.
  if (outcome == ModbusError::Success && answer.empty()) outcome = ModbusError::InvalidAnswerData;
  if (result) *result = outcome;
  if (outcome != ModbusError::Success) return false;
  info = DecodeFileInfo(answer.data);
  return true;
}

bool CModBusHelper::GetDirectoryInfo(std::uint8_t address, const std::string& cardPath, SFileInfo& info, bool slow,
                                     const CCancelEvent* stop, ModbusError* result) {
  return DirectoryEntry(address, EFileService::kDirectoryInfo, DirectoryInfoRequest(ToDevicePath(cardPath)), info,
                        slow, stop, result);
}

// The request carries the item number but no path, so it relies on an earlier GetDirectoryInfo
// having named the folder.
bool CModBusHelper::GetDirectoryItemInfo(std::uint8_t address, std::uint16_t item, SFileInfo& info, bool slow,
                                         const CCancelEvent* stop, ModbusError* result) {
  return DirectoryEntry(address, EFileService::kDirectoryItemInfo, DirectoryItemInfoRequest(item), info, slow, stop,
                        result);
}

// Returns what was gathered even when the listing breaks off; only outcome tells a full list from
// a partial one. The list leaves out "." but keeps "..", which callers have to skip themselves.
std::vector<SFileInfo> CModBusHelper::GetDirectoryListing(std::uint8_t address, const std::string& pattern,
                                                          bool holdLock, const CCancelEvent* stop,
                                                          SListingOutcome* outcome, std::size_t maxEntries) {
  SListingOutcome ignored;
  SListingOutcome& out = outcome ? *outcome : ignored;
  out = {};
  std::vector<SFileInfo> list;
  if (!m_initialized) {
    NotifyResult();
    out.error = ModbusError::NotInitialized;
    return list;
  }
  // The calls for single entries lock again inside this lock, so the device lock has to nest
  // within one thread.
  if (holdLock && !LockDevice(stop)) {
    out.error = ModbusError::Cancelled;
    return list;
  }
  std::optional<SUnlockOnExit> unlock;
  if (holdLock) unlock.emplace(*this);
  // The timeout is lengthened at one level only: here for the whole listing when the lock is held
  // throughout, otherwise inside each call through slowEach.
  CSlowScope slower(*this, holdLock, kDirectorySlowMs);
  const bool slowEach = !holdLock;

  SFileInfo entry;
  ModbusError result = ModbusError::Success;
  if (!GetDirectoryInfo(address, pattern, entry, slowEach, stop, &result)) {
    // "No files" is how the logger lists an empty folder.
    out.error = result == ModbusError::NoFiles ? ModbusError::Success : result;
    return list;
  }
  // Every name the listing has returned, "." and ".." included: a logger
  // that names an entry again is going round in circles.
  std::unordered_set<std::string> seen{entry.name};
  std::string previous = entry.name;
  if (entry.name != ".") list.push_back(entry);
  // GetDirectoryInfo has already delivered the first entry, so the numbered requests start at 1.
  // The counter is wider than 16 bits so that 0x10000 is noticed instead of wrapping to 0.
  for (std::uint32_t item = 1;; ++item) {
    // Item numbers are 16-bit.
    if (list.size() >= maxEntries || item > 0xFFFF) {
      // The limit is tested before the next request, so cut means there may be more: with
      // maxEntries 2, a folder of exactly two entries is also marked.
      out.cut = true;
      break;
    }
    if (!GetDirectoryItemInfo(address, static_cast<std::uint16_t>(item), entry, slowEach, stop, &result)) {
      out.error = result == ModbusError::NoMoreFiles ? ModbusError::Success : result;
      break;
    }
    // A logger may repeat its last entry instead of saying "no more files".
    if (entry.name == previous) break;
    // This has to come after the comparison with previous, since a repeated last entry would fail
    // the insert too and be marked as cut. Names A, B, B end normally; A, B, A end with cut set.
    if (!seen.insert(entry.name).second) {
      out.cut = true;
      break;
    }
    previous = entry.name;
    if (entry.name != ".") list.push_back(entry);
  }
  return list;
}

// True means only that the exchange was run; whether it worked is in result. A busy logger is not
// asked again here, ReadFile does that.
bool CModBusHelper::ReadFileFirst(std::uint8_t address, const std::string& cardPath, std::uint32_t offset,
                                  SReadBuffer& buffer, bool slow, const CCancelEvent* stop, ModbusError* result) {
  // Cleared before anything can fail, so that a refused call does not leave the previous chunk in
  // a reused buffer.
  buffer.data.clear();
  if (result) *result = m_initialized ? ModbusError::Cancelled : ModbusError::NotInitialized;
  if (!BeginOperation(stop)) return false;
  SUnlockOnExit unlock{*this};
  CSlowScope slower(*this, slow, kFileSlowMs);
  const auto data = ReadFirstRequest(offset, ToDevicePath(cardPath));
  RunTransaction(
      [&] {
        m_master->FileService(address, static_cast<std::uint8_t>(EFileService::kReadFirst), data.data(), data.size(),
                              buffer, stop);
      },
      stop);
  if (result) *result = ExchangeResult();
  return true;
}

// Sends an offset without a path, so a ReadFileFirst must have named the file before. Return value
// and result work as they do there.
bool CModBusHelper::ReadFileNext(std::uint8_t address, std::uint32_t offset, SReadBuffer& buffer, bool slow,
                                 const CCancelEvent* stop, ModbusError* result) {
  buffer.data.clear();
  if (result) *result = m_initialized ? ModbusError::Cancelled : ModbusError::NotInitialized;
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
  if (result) *result = ExchangeResult();
  return true;
}

// Reads the file in chunks from read.offset up to the recorded size and passes each to the sink.
// Device failures go to out.error and local ones to out.localErrno; a complete read sets neither.
SFileReadOutcome CModBusHelper::ReadFile(std::uint8_t address, const SCardFileRead& read, const ChunkSink& sink,
                                         const CCancelEvent* stop) {
  SFileReadOutcome out;
  if (read.info.IsDirectory()) {
    out.error = ModbusError::FileReadError;
    return out;
  }
  if (!sink) {
    out.localErrno = EINVAL;
    return out;
  }
  if (!m_initialized) {
    NotifyResult();
    out.error = ModbusError::NotInitialized;
    return out;
  }
  const bool holdLock = read.holdLock;
  if (holdLock && !LockDevice(stop)) {
    out.error = ModbusError::Cancelled;
    return out;
  }
  std::optional<SUnlockOnExit> unlock;
  if (holdLock) unlock.emplace(*this);
  CSlowScope slower(*this, holdLock, kFileSlowMs);
  const bool slowEach = !holdLock;

  // 64 bits wide, so that adding a chunk near the 32-bit limit does not wrap before the comparison
  // with size.
  std::uint64_t position = read.offset;
  const std::uint64_t size = read.info.size;
  enum class EStored { kMore, kDone, kFailed };
  // Hands a chunk to the sink, never past the recorded size. A chunk
  // shorter than a full one that leaves the file short of its size is no
  // end of file: the logger broke the read off.
  auto store = [&](const SReadBuffer& chunk) {
    std::size_t count = chunk.size();
    // With size 1000, position 900 and a chunk of 240 bytes, count becomes 100. The test for
    // position >= size keeps the unsigned subtraction from wrapping.
    if (position + count > size) count = position >= size ? 0 : static_cast<std::size_t>(size - position);
    if (count) {
      // A nonzero return is kept as the local error code. Position and progress counters stay put,
      // so they cover only bytes the sink accepted.
      const int refused = sink(position, std::span<const std::uint8_t>(chunk.data.data(), count));
      if (refused != 0) {
        out.localErrno = refused;
        return EStored::kFailed;
      }
    }
    position += count;
    if (read.totalDone) *read.totalDone += count;
    if (read.fileDone) *read.fileDone += count;
    // Tested before the chunk length, because the last chunk of a file may well be short. A file
    // of size 0 is done after its first read.
    if (position >= size) return EStored::kDone;
    if (chunk.size() < kFileChunkBytes) {
      out.error = ModbusError::FileReadError;
      return EStored::kFailed;
    }
    return EStored::kMore;
  };

  SReadBuffer chunk;
  ModbusError result = ModbusError::Success;
  do {
    if (!ReadFileFirst(address, read.cardPath, read.offset, chunk, slowEach, stop, &result)) {
      out.error = result;
      return out;
    }
  } while (IsBusy(result) && !Stopped(stop));
  if (result != ModbusError::Success) {
    out.error = result;
    return out;
  }
  if (store(chunk) != EStored::kMore) return out;

  while (true) {
    if (!ReadFileNext(address, static_cast<std::uint32_t>(position), chunk, slowEach, stop, &result)) {
      out.error = result;
      break;
    }
    if (result != ModbusError::Success) {
      // Position moves only in store, so the repeat asks for the same offset.
      if (IsBusy(result) && !Stopped(stop)) continue;
      out.error = result;
      break;
    }
    if (store(chunk) != EStored::kMore) break;
  }
  return out;
}

// Deletes a folder depth first: its entries, then the folder itself. The first failure ends the
// work, and what was deleted until then stays deleted.
bool CModBusHelper::DeleteItem(std::uint8_t address, const std::string& cardPath, bool isFolder, bool holdLock,
                               const CCancelEvent* stop) {
  if (!m_initialized) {
    NotifyResult();
    return false;
  }
  // A single file takes one exchange and is always locked here. A folder without holdLock is
  // locked for each exchange instead, which lets other users of the link in between.
  const bool lockWhole = holdLock || !isFolder;
  if (lockWhole && !LockDevice(stop)) return false;
  std::optional<SUnlockOnExit> unlock;
  if (lockWhole) unlock.emplace(*this);

  auto remove = [&](const std::string& path) {
    if (!lockWhole && !LockDevice(stop)) return false;
    std::optional<SUnlockOnExit> inner;
    if (!lockWhole) inner.emplace(*this);
    SReadBuffer answer;
    const auto data = DeleteRequest(ToDevicePath(path));
    RunTransaction(
        [&] {
          m_master->FileService(address, static_cast<std::uint8_t>(EFileService::kDelete), data.data(), data.size(),
                                answer, stop);
        },
        stop);
    // Evaluated before inner unlocks, so no other thread's exchange can replace the result.
    return !m_master->GetLastFailed();
  };

  if (!isFolder) return remove(cardPath);

  const std::vector<SFileInfo> entries = GetDirectoryListing(address, cardPath + "\\*.*", holdLock, stop);
  for (const SFileInfo& entry : entries) {
    // Following ".." would delete the contents of the parent folder.
    if (entry.name == "..") continue;
    if (!DeleteItem(address, cardPath + "\\" + entry.name, entry.IsDirectory(), holdLock, stop)) {
      // The rest is left where it is; a cancelled or closed link ends at once.
      return false;
    }
  }
  return remove(cardPath + "\\");
}

// Null stands for every kind of failure: no lock, a failed exchange or an answer of the wrong
// length.
std::unique_ptr<SCardStatus> CModBusHelper::GetCardStatus(std::uint8_t address, const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return nullptr;
  SUnlockOnExit unlock{*this};
  CSlowScope slower(*this, true, kCardStatusSlowMs);
  SReadBuffer answer;
  FileServiceRepeated(address, EFileService::kCardStatus, {}, answer, stop);
  // The span below has a fixed extent, so the length must match exactly before it is built.
  if (m_master->GetLastFailed() || answer.size() != kCardStatusBytes) return nullptr;
  return std::make_unique<SCardStatus>(
      DecodeCardStatus(std::span<const std::uint8_t, kCardStatusBytes>(answer.data.data(), kCardStatusBytes)));
}

}  // namespace tarvik
