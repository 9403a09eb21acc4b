/*
 * Answers the logger's file requests out of a local folder, one request per call to Answer. Answer
 * copies the fault switches, takes the lock and picks the work by subfunction; wire paths go
 * through CardPath before the disk is touched. A directory-info request builds m_listing, and the
 * item requests after it index into that snapshot; a first read sets m_openFile, which later reads
 * go on with. State therefore carries over between requests: an item needs a listing before it,
 * and a next read needs a first read.
 */
#include "SimCardService.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>

#include "core/base/CodePage.h"
#include "core/devicelink/CardStatus.h"
#include "core/devicelink/FileInfo.h"
#include "core/devicelink/FileServiceCodec.h"

namespace tarvik {

namespace {

// Subfunctions, exception codes, sizes; the plain constants are the core's.
constexpr std::uint8_t kDirectoryInfo = static_cast<std::uint8_t>(EFileService::kDirectoryInfo);
constexpr std::uint8_t kDirectoryItem = static_cast<std::uint8_t>(EFileService::kDirectoryItemInfo);
constexpr std::uint8_t kReadFirst = static_cast<std::uint8_t>(EFileService::kReadFirst);
constexpr std::uint8_t kReadNext = static_cast<std::uint8_t>(EFileService::kReadNext);
constexpr std::uint8_t kDelete = static_cast<std::uint8_t>(EFileService::kDelete);
constexpr std::uint8_t kCardStatus = static_cast<std::uint8_t>(EFileService::kCardStatus);
constexpr std::uint8_t kIllegalFunction = 1;
constexpr std::uint8_t kFileError = 4;
constexpr std::uint8_t kBeyondSize = 5;
constexpr std::uint8_t kNoMoreFiles = 6;
// Bounds one listing entry, its name and terminator included.
constexpr std::size_t kMaxAnswerData = 250;
constexpr std::size_t kChunkBytes = kFileChunkBytes;
constexpr std::uint8_t kAttrDirectory = SFileInfo::kDirectory;
constexpr std::uint8_t kAttrArchive = 0x20;
constexpr std::uint8_t kPastTheFile = 0xEE;

// Highest byte first: 0x0102 goes out as 00 00 01 02.
void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Lowest byte first, unlike PutBe32; only the card status uses this order.
void PutLe64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Highest byte first: 0x01, 0x02 gives 258. The caller checks that both bytes are there.
std::uint16_t Word(const std::vector<std::uint8_t>& f, std::size_t at) {
  return static_cast<std::uint16_t>((f[at] << 8) | f[at + 1]);
}

}  // namespace

// Keeps a reference to the faults, so they must outlive the service.
CSimCardService::CSimCardService(std::filesystem::path card, const CSimFaults& faults)
    : m_card(std::move(card)), m_faults(faults) {}

// A copy, so the caller can walk it while further requests add to the list.
std::vector<std::string> CSimCardService::DeletedPaths() const {
  std::lock_guard guard(m_lock);
  return m_deleted;
}

// Cuts the wire text at its first NUL, converts it and appends its parts to the card folder one at
// a time. "\DATA\\A.TXT" gives DATA/A.TXT below the card, and an empty text gives the card folder
// itself. Whether the path exists is left to the caller. After false, `local` may hold half a path
// and must not be used.
bool CSimCardService::CardPath(const std::string& wire, std::filesystem::path& local) const {
  if (m_card.empty()) return false;
  const std::string text = FromDeviceName(wire.substr(0, wire.find('\0')));
  local = m_card;
  std::size_t from = 0;
  // `from` ends one past the size: for "A\B" it goes 0, 2, 4. With a trailing separator it stops
  // at the size once, which gives an empty part that is skipped.
  while (from <= text.size()) {
    std::size_t to = text.find('\\', from);
    if (to == std::string::npos) to = text.size();
    const std::string part = text.substr(from, to - from);
    from = to + 1;
    if (part.empty()) continue;  // a doubled or trailing separator
    // The card has nothing above its root and no other separator.
    if (part == "." || part == ".." || part.find('/') != std::string::npos) return false;
    local /= part;
  }
  return true;
}

// Collects into a local vector and replaces m_listing only on success, so a failure leaves the old
// listing for the caller to disown.
bool CSimCardService::ListFolder(const std::filesystem::path& folder, bool root) {
  std::error_code ec;
  std::vector<SSimCardEntry> entries;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    SSimCardEntry e;
    e.name = it->path().filename().string();
    e.directory = it->is_directory(ec);
    if (!e.directory) e.size = static_cast<std::uint32_t>(it->file_size(ec));
    e.modified = it->last_write_time(ec);
    entries.push_back(std::move(e));
  }
  if (ec) return false;
  // A directory iterator has no set order; sorting gives the item numbers a fixed meaning. Names
  // compare by bytes, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  // Put in after the sort, as a name like "!A" would otherwise sort ahead of ".". They take items
  // 0 and 1.
  if (!root) {
    const auto modified = std::filesystem::last_write_time(folder, ec);
    entries.insert(entries.begin(), {SSimCardEntry{".", true, 0, modified}, SSimCardEntry{"..", true, 0, modified}});
  }
  m_listing = std::move(entries);
  m_haveListing = true;
  return true;
}

// A folder really on the card wins over a cycled name: false makes the caller list it from disk.
// Only the last part of the path is compared, so cycled folders can nest inside each other to
// whatever depth the program follows them.
bool CSimCardService::ListCycledFolder(const std::filesystem::path& local, const SSimCardFaults& faults) {
  std::error_code ec;
  const auto& cycle = faults.cycleFolders;
  if (std::find(cycle.begin(), cycle.end(), local.filename().string()) == cycle.end() ||
      std::filesystem::exists(local, ec)) {
    return false;
  }
  m_listing = {SSimCardEntry{".", true, 0, {}}, SSimCardEntry{"..", true, 0, {}}};
  m_haveListing = true;
  return true;
}

// Lays out 13 fixed bytes (folder value 2, attribute 1, size 4, time 6), then the name and its
// terminator.
std::vector<std::uint8_t> CSimCardService::EntryData(const SSimCardEntry& entry, std::size_t index,
                                                     const SSimCardFaults& faults) const {
  std::vector<std::uint8_t> data;
  // A folder at item 5 gets 7; a file gets 0.
  const std::uint16_t directoryValue = entry.directory ? static_cast<std::uint16_t>(index + 2) : 0;
  data.push_back(static_cast<std::uint8_t>(directoryValue >> 8));
  data.push_back(static_cast<std::uint8_t>(directoryValue));
  data.push_back(entry.directory ? kAttrDirectory : kAttrArchive);
  PutBe32(data, entry.size);
  // The file clock has its own epoch and may tick finer than the system clock, hence the
  // conversion and the cast. The entry carries local time.
  const auto sys = std::chrono::file_clock::to_sys(entry.modified);
  const std::time_t when =
      std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
  std::tm t{};
  localtime_r(&when, &t);
  data.push_back(static_cast<std::uint8_t>(t.tm_sec));
  data.push_back(static_cast<std::uint8_t>(t.tm_min));
  data.push_back(static_cast<std::uint8_t>(t.tm_hour));
  data.push_back(static_cast<std::uint8_t>(t.tm_mday));
  // tm_mon counts from 0, so January goes out as 1.
  data.push_back(static_cast<std::uint8_t>(t.tm_mon + 1));
  // tm_year counts from 1900 and the byte from 2000: 2024 gives 124 - 100 = 24. Earlier years go
  // out as 0.
  data.push_back(static_cast<std::uint8_t>(std::clamp(t.tm_year - 100, 0, 255)));
  std::string name = ToDevicePath(entry.name);
  // 250 - 13 - 1 leaves at most 236 bytes. The cut follows the conversion because the limit counts
  // wire bytes.
  name.resize(std::min(name.size(), kMaxAnswerData - data.size() - 1));
  data.insert(data.end(), name.begin(), name.end());
  if (!faults.unterminated) data.push_back(0);
  return data;
}

// Returns the offset again, then the bytes from there. The file is opened anew for each call, so
// the offset alone sets the place. With 100 real bytes and readBeyond 10, offset 96 has 14 bytes
// left, 4 real and 10 filler; offset 110 gives the bare offset, and 111 is refused.
std::vector<std::uint8_t> CSimCardService::ReadChunk(std::uint32_t offset, const SSimCardFaults& faults,
                                                     std::uint8_t& exception) const {
  std::error_code ec;
  std::uint64_t actual = std::filesystem::file_size(m_openFile, ec);
  if (ec) {
    exception = kFileError;
    return {};
  }
  // The minimum keeps a cut longer than the file from lengthening it.
  if (const auto cut = faults.cutFiles.find(m_openFile.filename().string()); cut != faults.cutFiles.end()) {
    actual = std::min<std::uint64_t>(actual, cut->second);
  }
  const std::uint64_t size = actual + faults.readBeyond;
  if (offset > size) {
    exception = kBeyondSize;
    return {};
  }
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, size - offset));
  std::vector<std::uint8_t> data;
  PutBe32(data, offset);
  // Filler goes in first and the read overwrites the real part, so whatever lies past the file
  // keeps the filler.
  data.resize(4 + count, kPastTheFile);
  if (offset < actual) {
    std::ifstream in(m_openFile, std::ios::binary);
    in.seekg(offset);
    // Asks for no more than the file holds: a read that meets the end sets the stream's fail
    // state, and the check below would refuse the request.
    in.read(reinterpret_cast<char*>(data.data() + 4),
            static_cast<std::streamsize>(std::min<std::uint64_t>(count, actual - offset)));
    if (!in) {
      exception = kFileError;
      return {};
    }
  }
  return data;
}

// The frame must hold at least 6 bytes, four before the data and two of CRC. The faults are copied
// before m_lock is taken, so the two locks are not held together and one request sees one set of
// faults. `exception` is written only on refusal, so the caller hands it in as 0.
std::vector<std::uint8_t> CSimCardService::Answer(const std::vector<std::uint8_t>& frame, std::uint8_t& exception) {
  const SSimCardFaults faults = m_faults.CardFaults();
  std::lock_guard guard(m_lock);
  // frame: address, function, subfunction, byte count, data, CRC.
  const std::uint8_t sub = frame[2];
  const std::vector<std::uint8_t> request(frame.begin() + 4, frame.end() - 2);
  auto text = [&](std::size_t from) {
    return from <= request.size() ? std::string(request.begin() + static_cast<std::ptrdiff_t>(from), request.end())
                                  : std::string();
  };
  auto offsetAt0 = [&] {
    return static_cast<std::uint32_t>((request[0] << 24) | (request[1] << 16) | (request[2] << 8) | request[3]);
  };
  std::filesystem::path local;
  std::error_code ec;
  switch (sub) {
    case kDirectoryInfo: {
      // "folder\*.*": the pattern after the last separator selects all.
      std::string path = text(0);
      path = path.substr(0, path.find('\0'));
      // A bare "*.*" has no separator and means the card's root.
      const auto cut = path.rfind('\\');
      const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
      if (!CardPath(folder, local) || (!ListCycledFolder(local, faults) && (!std::filesystem::is_directory(local, ec) ||
                                                                            !ListFolder(local, local == m_card)))) {
        // Without this, later item requests would be answered from an earlier folder's listing.
        m_haveListing = false;
        exception = kFileError;
        return {};
      }
      // Only an empty root gets here, since a sub-folder has at least "." and "..".
      if (m_listing.empty()) {
        exception = kNoMoreFiles;
        return {};
      }
      return EntryData(m_listing[0], 0, faults);
    }
    case kDirectoryItem: {
      if (request.size() < 2 || !m_haveListing) {
        exception = kFileError;
        return {};
      }
      std::size_t item = Word(request, 0);
      // With 4 entries and the names A and B, items 4, 5, 6 give A, B, A. This comes before the
      // repeated last entry when both are on.
      if (item >= m_listing.size() && !faults.cycleFolders.empty()) {
        const std::string& name = faults.cycleFolders[(item - m_listing.size()) % faults.cycleFolders.size()];
        return EntryData(SSimCardEntry{name, true, 0, {}}, item, faults);
      }
      if (item >= m_listing.size()) {
        if (!faults.repeatLastEntry || m_listing.empty()) {
          exception = kNoMoreFiles;
          return {};
        }
        // The index moves too, so a repeated folder keeps its folder value.
        item = m_listing.size() - 1;
      }
      return EntryData(m_listing[item], item, faults);
    }
    case kReadFirst:
      // Four bytes of offset, then at least one of path. A refusal also forgets the open file, so
      // that a next read cannot go on in the previous one.
      if (request.size() < 5 || !CardPath(text(4), local) || !std::filesystem::is_regular_file(local, ec)) {
        m_openFile.clear();
        exception = kFileError;
        return {};
      }
      m_openFile = local;
      return ReadChunk(offsetAt0(), faults, exception);
    case kReadNext:
      if (request.size() < 4 || m_openFile.empty()) {
        exception = kFileError;
        return {};
      }
      return ReadChunk(offsetAt0(), faults, exception);
    case kDelete: {
      std::string path = text(0);
      path = path.substr(0, path.find('\0'));
      // A trailing separator asks for a folder; without it only a regular file matches.
      const bool folder = !path.empty() && path.back() == '\\';
      // The card's own root cannot be deleted.
      bool done = CardPath(path, local) && local != m_card;
      if (done) {
        done = folder ? std::filesystem::is_directory(local, ec) && std::filesystem::is_empty(local, ec)
                      : std::filesystem::is_regular_file(local, ec);
      }
      if (done) done = std::filesystem::remove(local, ec);
      if (!done) {
        exception = kFileError;
        return {};
      }
      // Noted only after the removal worked, with a folder's trailing separator kept.
      m_deleted.push_back(FromDeviceName(path));
      return {0};
    }
    case kCardStatus: {
      std::vector<std::uint8_t> data;
      struct statvfs fs {};
      if (m_card.empty() || ::statvfs(m_card.c_str(), &fs) != 0) {
        data.assign(kCardStatusBytes, 0);  // state 0: no usable card
        return data;
      }
      data.push_back(1);
      // statvfs counts blocks in units of f_frsize: 1000 blocks of 4096 give 4,096,000 bytes. The
      // cast makes the product 64 bits wide. The total goes first, then what ordinary users may
      // still fill.
      PutLe64(data, static_cast<std::uint64_t>(fs.f_blocks) * fs.f_frsize);
      PutLe64(data, static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize);
      return data;
    }
    default:
      exception = kIllegalFunction;
      return {};
  }
}

}  // namespace tarvik
