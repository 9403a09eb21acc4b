#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/base/Rs2Mode.h"
#include "core/base/ChanelData.h"
#include "core/config/CellInput.h"

namespace tarvik {

class CLocalization;

// The columns of the archive channel table, in order.
enum class EChannelColumn : int {
  kInUse,          // channel number and the polling check box
  kArchiving,      // the archiving check box
  kName,
  kProtocol,
  kAddress,
  kTimeout,
  kDataType,
  kDecimals,
  kCrash,          // archive on failure
  kBound,          // archiving threshold
  kFunction,       // Modbus read function
  kRegister,       // Modbus register address
  kChain,          // group
  kAddressLength,  // Ravlen address length
  kHash,           // Ravlen parameter hash
  kIndex,          // Ravlen parameter index
  kCount
};
inline constexpr int kChannelColumnCount = static_cast<int>(EChannelColumn::kCount);

// Protocol codes of a channel.
inline constexpr std::int32_t kProtocolRtu = 0;
inline constexpr std::int32_t kProtocolAscii = 1;
inline constexpr std::int32_t kProtocolRavlen = 2;
// 3 to 6 are the current inputs 1 to 4.


// Header, width, editor, input limit and tooltip of every column, in order.
std::span<const SColumnSpec> ChannelColumns();

// The entries a list column offers. The protocol list depends on the RS2 mode:
// RTU and ASCII in Master and Slave, Ravlen in Master and Spy, the current
// inputs always. Empty for a column without a list.
std::vector<SListEntry> ChannelListEntries(EChannelColumn column, ERs2Mode rs2Mode,
                                           const CLocalization& localization);

// The code a list column holds for the channel (protocol, data type, archive
// on failure, Modbus function, address length); none for the other columns.
std::optional<std::int32_t> ChannelListCode(const CChanelData& data, EChannelColumn column);

// The text of a cell of row `channel` (0-based): "%02d" channel numbers in
// column 0, nothing in column 1, decimals, "%f", "0x" hexadecimal, "-1" for
// index 65535, list texts (empty for a code outside the list).
std::string ChannelCellText(const CChanelData& data, int channel, EChannelColumn column,
                            const CLocalization& localization);

// The check-box image of columns 0 and 1: 2 ticked, 1 empty; 0 for the others.
int ChannelCellImage(const CChanelData& data, EChannelColumn column);

// Whether a cell is fixed grey: column 0 always, and the cells the row's
// protocol disables (RTU and ASCII: address length, hash, index; Ravlen:
// function, register address, group; current inputs: address, function,
// register address, group, address length, hash, index). A code outside the
// protocol list fixes column 0 only, so that the operator can correct it.
bool IsChannelCellFixed(std::int32_t protocol, EChannelColumn column);

// The protocol a channel takes when the RS2 mode changes: Spy turns RTU, ASCII
// and Ravlen into Ravlen, Slave turns Ravlen into RTU, Master keeps it.
std::int32_t ProtocolForRs2Mode(ERs2Mode rs2Mode, std::int32_t protocol);

// The value a numeric column of the channel takes for a number given to it,
// with the clamps a commit applies: the address by protocol and address
// length (RTU, ASCII and the current inputs 1..247; Ravlen up to 254, or
// 2039 with 11-bit addresses), time-out 10..65535, decimals up to 5 and down
// to 0 for the float types or -5 for the others, group up to 32, index up to
// 32767 or 65535 (none). The unsigned columns (address, time-out, group,
// index) take a negative number as a very large one, as typed. The register
// address and the hash hold 16 bits: a number outside them is 0, as a
// malformed entry is. Columns without numbers keep what the channel holds.
std::int32_t ChannelColumnValue(const CChanelData& data, EChannelColumn column, std::int64_t number);

// The threshold a number gives: not below 0 (a NaN and a negative zero give
// 0 too), and at most the largest single-precision number.
float ChannelBoundValue(double number);

// Whether a list column's list has an entry with `code` (every protocol
// counts, whatever the RS2 mode offers). False for the other columns.
bool IsChannelListCode(EChannelColumn column, std::int32_t code);

// Commits what an editor handed back into the channel, with the clamps of each
// column (address by protocol and address length, time-out 10..65535,
// decimals by data type, threshold not below 0, register "0x" text, group up
// to 32, hash from a "0x" text or a parameter name, index up to 32767 or 65535).
// A fixed cell, and columns 0 and 1, take nothing. Returns whether a stored
// value changed.
bool CommitChannelCell(CChanelData& data, EChannelColumn column, const SCellInput& input);

// The channel the Defaults command makes for row `channel` (0-based): default
// values, named "Канал N" with N = channel + 1.
CChanelData DefaultChannel(int channel, const CLocalization& localization);

// Paste: when `clipboard` differs from `row`, every field but the name is
// copied into the row. Returns whether the row changed (not when the two
// differ by the name alone).
bool PasteChannel(const CChanelData& clipboard, CChanelData& row);

}  // namespace tarvik
