/*
 * Builds the data of file-service requests, and checks and decodes the answers. Offsets, item
 * numbers and file sizes travel with the high byte first, while the two card sizes arrive with the
 * low byte first, hence the two kinds of reader. The readers do not check bounds themselves, so
 * each caller makes sure of the length before it reads.
 */
#include "core/devicelink/FileServiceCodec.h"

#include "core/devicelink/CardStatus.h"
#include "core/base/CodePage.h"
#include "core/devicelink/FileInfo.h"

namespace tarvik {

namespace {

void PutUint32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // High byte first: 0x00012345 goes out as 00 01 23 45.
  for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutPath(std::vector<std::uint8_t>& out, std::string_view path) {
  for (const char c : path) {
    if (c == '\0') break;  // a path ends at its terminator
    out.push_back(static_cast<std::uint8_t>(c));
  }
  out.push_back(0);
}

std::uint32_t GetUint32(std::span<const std::uint8_t> d, std::size_t at) {
  return (static_cast<std::uint32_t>(d[at]) << 24) | (static_cast<std::uint32_t>(d[at + 1]) << 16) |
         (static_cast<std::uint32_t>(d[at + 2]) << 8) | d[at + 3];
}

std::uint64_t GetUint64LittleEndian(std::span<const std::uint8_t> d, std::size_t at) {
  std::uint64_t v = 0;
  // Runs from the last byte down to the first, so the byte at the lowest address ends up lowest:
  // 01 02 and six zeros give 0x0201.
  for (std::size_t i = 8; i-- > 0;) v = (v << 8) | d[at + i];
  return v;
}

}  // namespace

std::vector<std::uint8_t> DirectoryInfoRequest(std::string_view cardPath) {
  std::vector<std::uint8_t> out;
  PutPath(out, cardPath);
  return out;
}

std::vector<std::uint8_t> DirectoryItemInfoRequest(std::uint16_t item) {
  return {static_cast<std::uint8_t>(item >> 8), static_cast<std::uint8_t>(item & 0xFF)};
}

std::vector<std::uint8_t> ReadFirstRequest(std::uint32_t offset, std::string_view cardPath) {
  std::vector<std::uint8_t> out;
  PutUint32(out, offset);
  PutPath(out, cardPath);
  return out;
}

std::vector<std::uint8_t> ReadNextRequest(std::uint32_t offset) {
  std::vector<std::uint8_t> out;
  PutUint32(out, offset);
  return out;
}

std::vector<std::uint8_t> DeleteRequest(std::string_view cardPath) { return DirectoryInfoRequest(cardPath); }

// The same device code means different things by subfunction: 4 becomes 16 for a folder, 19 for a
// read, 21 for a delete and 22 for the card status. A code without a mapping passes through, such
// as 5 on a delete.
int MapFileServiceException(EFileService subfunction, int code) {
  switch (subfunction) {
    case EFileService::kDirectoryInfo:
      return code == 4 ? 16 : code == 6 ? 17 : code;
    case EFileService::kDirectoryItemInfo:
      return code == 4 ? 16 : code == 6 ? 18 : code;
    case EFileService::kReadFirst:
    case EFileService::kReadNext:
      return code == 4 ? 19 : code == 5 ? 20 : code;
    case EFileService::kDelete:
      return code == 4 ? 21 : code;
    case EFileService::kCardStatus:
      return code == 4 ? 22 : code;
  }
  return code;
}

bool CheckFileServiceAnswer(EFileService subfunction, std::span<const std::uint8_t> data, std::size_t frameLength,
                            std::uint32_t requestedOffset) {
  switch (subfunction) {
    case EFileService::kDirectoryInfo:
    case EFileService::kDirectoryItemInfo:
      return frameLength > 20 && data.size() >= 15;
    case EFileService::kReadFirst:
    case EFileService::kReadNext:
      // The size is tested first because GetUint32 reads four bytes. The answer must repeat the
      // requested offset, so a chunk from another position is not taken for this one.
      return data.size() >= 4 && GetUint32(data, 0) == requestedOffset;
    case EFileService::kDelete:
      return data.size() == 1 && data[0] == 0;
    case EFileService::kCardStatus:
      return data.size() == kCardStatusBytes;
  }
  return false;
}

SFileInfo DecodeFileInfo(std::span<const std::uint8_t> d) {
  SFileInfo info;
  // Data too short for the header gives an entry with default values and an empty name.
  if (d.size() < 13) return info;
  info.attributes = d[2];
  // The attributes must be set before this test, which reads them to choose between bytes 0-1 for
  // a folder and bytes 3-6 for a file.
  if (info.IsDirectory()) {
    info.directory_value = static_cast<std::uint16_t>((d[0] << 8) | d[1]);
  } else {
    info.size = GetUint32(d, 3);
  }
  info.second = d[7];
  info.minute = d[8];
  info.hour = d[9];
  info.day = d[10];
  info.month = d[11];
  info.year = d[12];
  // The name runs to its terminator, or to the end of the data when the
  // device sent none.
  std::string bytes;
  for (std::size_t i = 13; i < d.size() && d[i] != 0; ++i) bytes += static_cast<char>(d[i]);
  info.name = FromDeviceName(bytes);
  return info;
}

SCardStatus DecodeCardStatus(std::span<const std::uint8_t, kCardStatusBytes> d) {
  SCardStatus s;
  // One byte holds both fields: 0x85 gives state 5 with the flag set.
  s.state = d[0] & 0x07;
  s.flag = (d[0] & 0x80) != 0;
  s.capacity = GetUint64LittleEndian(d, 1);
  s.free_space = GetUint64LittleEndian(d, 9);
  return s;
}

}  // namespace tarvik
