#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tarvik {

// The logger's file service (Modbus function 0x47): request data and the
// checks of its answers, apart from the framing the transaction does.
inline constexpr std::uint8_t kFileServiceFunction = 0x47;

enum class EFileService : std::uint8_t {
  kDirectoryInfo = 1,
  kDirectoryItemInfo = 2,
  kReadFirst = 3,
  kReadNext = 4,
  kDelete = 5,
  kCardStatus = 6,
};

// A chunk carries at most this many file bytes.
inline constexpr std::size_t kFileChunkBytes = 246;

// Request data after the subfunction and its byte count. Card paths are
// given in the logger's code page, "\" as separator; they are terminated here.
std::vector<std::uint8_t> DirectoryInfoRequest(std::string_view cardPath);
std::vector<std::uint8_t> DirectoryItemInfoRequest(std::uint16_t item);
std::vector<std::uint8_t> ReadFirstRequest(std::uint32_t offset, std::string_view cardPath);
std::vector<std::uint8_t> ReadNextRequest(std::uint32_t offset);
std::vector<std::uint8_t> DeleteRequest(std::string_view cardPath);

// The result code a device exception of a subfunction stands for: some
// codes become the file-service codes 16 to 22; others stay as they are.
int MapFileServiceException(EFileService subfunction, int deviceCode);

// The subfunction's own check of an answer the transaction accepted: `data`
// is what follows the subfunction and byte count, `frameLength` the whole
// answer frame with its CRC. False means invalid answer data (39).
bool CheckFileServiceAnswer(EFileService subfunction, std::span<const std::uint8_t> data, std::size_t frameLength,
                            std::uint32_t requestedOffset = 0);

}  // namespace tarvik
