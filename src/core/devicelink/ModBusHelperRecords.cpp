// The register-map operations of the device link: each takes the device lock,
// runs its transactions, decodes the registers and reports its outcome.
#include "core/devicelink/ArchivingScheduleCodec.h"
#include "core/devicelink/DigitalSignatureKeyCodec.h"
#include "core/devicelink/ModBusHelper.h"

namespace tarvik {

// The caller must hold the device lock. The size of regs decides how many registers are requested,
// and regs is written only after a complete answer.
bool CModBusHelper::TransactRead(std::uint8_t address, std::uint16_t start, std::span<std::uint16_t> regs,
                                 const CCancelEvent* stop) {
  SReadBuffer data;
  const auto count = static_cast<std::uint16_t>(regs.size());
  RunTransaction([&] { m_master->ReadHoldingRegisters(address, start, count, data, stop); }, stop);
  // Each register takes two bytes, so 3 registers need exactly 6; a different length is a failure,
  // not a partial read.
  if (m_master->GetLastFailed() || data.size() != regs.size() * 2) return false;
  for (std::size_t i = 0; i < regs.size(); ++i) {
    // The high byte comes first: 0x12, 0x34 becomes 0x1234.
    regs[i] = static_cast<std::uint16_t>((data.data[2 * i] << 8) | data.data[2 * i + 1]);
  }
  return true;
}

// Counterpart of TransactRead, also run under the caller's lock. The master refuses an empty span,
// or one above its register limit, without sending anything.
bool CModBusHelper::TransactWrite(std::uint8_t address, std::uint16_t start, std::span<const std::uint16_t> regs,
                                  const CCancelEvent* stop) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(regs.size() * 2);
  for (const std::uint16_t r : regs) {
    // High byte first, as in TransactRead: 0x1234 goes out as 0x12, 0x34.
    bytes.push_back(static_cast<std::uint8_t>(r >> 8));
    bytes.push_back(static_cast<std::uint8_t>(r & 0xFF));
  }
  const auto count = static_cast<std::uint16_t>(regs.size());
  RunTransaction([&] { m_master->WriteMultipleRegisters(address, start, count, bytes.data(), stop); }, stop);
  return !m_master->GetLastFailed();
}

// Frame shared by the plain record reads: lock, read N registers, decode. Null covers every
// failure, and decode sees only a full set of registers. The body is in this source file, so
// methods that use it belong here too.
template <typename Record, std::size_t N, typename Decode>
std::unique_ptr<Record> CModBusHelper::ReadRecord(std::uint8_t address, std::uint16_t start, Decode decode,
                                                  const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return nullptr;
  SUnlockOnExit unlock{*this};
  std::array<std::uint16_t, N> regs{};
  if (!TransactRead(address, start, regs, stop)) return nullptr;
  return std::make_unique<Record>(decode(regs));
}

// N is deduced from the array the encoder returns, so the register count sent matches what was
// encoded.
template <std::size_t N>
bool CModBusHelper::WriteRecord(std::uint8_t address, std::uint16_t start, const std::array<std::uint16_t, N>& regs,
                                const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return false;
  SUnlockOnExit unlock{*this};
  return TransactWrite(address, start, regs, stop);
}

// Start address, count and decoder must describe the same register block; the same goes for the
// other reads built on ReadRecord.
std::unique_ptr<SNetParameters> CModBusHelper::ReadNetParameters(std::uint8_t address, const CCancelEvent* stop) {
  return ReadRecord<SNetParameters, kNetParametersCount>(
      address, kNetParametersStart, [](const auto& r) { return DecodeNetParameters(r); }, stop);
}

bool CModBusHelper::WriteNetParameters(std::uint8_t address, const SNetParameters& p, const CCancelEvent* stop) {
  return WriteRecord(address, kNetParametersStart, EncodeNetParameters(p), stop);
}

std::unique_ptr<SGlobalArchiveParameters> CModBusHelper::ReadGlobalArchiveParameters(std::uint8_t address,
                                                                                     const CCancelEvent* stop) {
  return ReadRecord<SGlobalArchiveParameters, kGlobalArchiveParametersCount>(
      address, kGlobalArchiveParametersStart, [](const auto& r) { return DecodeGlobalArchiveParameters(r); }, stop);
}

bool CModBusHelper::WriteGlobalArchiveParameters(std::uint8_t address, const SGlobalArchiveParameters& p,
                                                 const CCancelEvent* stop) {
  return WriteRecord(address, kGlobalArchiveParametersStart, EncodeGlobalArchiveParameters(p), stop);
}

std::unique_ptr<STarvikDateTime> CModBusHelper::ReadDateTime(std::uint8_t address, const CCancelEvent* stop) {
  return ReadRecord<STarvikDateTime, kDateTimeCount>(
      address, kDateTimeStart, [](const auto& r) { return DecodeDateTime(r); }, stop);
}

// The time is encoded before the lock is taken and sent as it is, so a wait for the lock is not
// added to t.
bool CModBusHelper::WriteDateTime(std::uint8_t address, const STarvikDateTime& t, const CCancelEvent* stop) {
  return WriteRecord(address, kDateTimeStart, EncodeDateTime(t), stop);
}

std::unique_ptr<STarvikState> CModBusHelper::ReadTarvikState(std::uint8_t address, const CCancelEvent* stop) {
  return ReadRecord<STarvikState, kTarvikStateCount>(
      address, kTarvikStateStart, [](const auto& r) { return DecodeTarvikState(r); }, stop);
}

// The record is read into a temporary first, so schedule keeps its old contents when the read
// fails.
bool CModBusHelper::ReadScheduleParameters(std::uint8_t address, CArchivingScheduleParameters& schedule,
                                           const CCancelEvent* stop) {
  auto read = ReadRecord<CArchivingScheduleParameters, kScheduleCount>(
      address, kScheduleStart, [](const auto& r) { return DecodeSchedule(r); }, stop);
  if (!read) return false;
  schedule = *read;
  return true;
}

bool CModBusHelper::WriteScheduleParameters(std::uint8_t address, const CArchivingScheduleParameters& schedule,
                                            const CCancelEvent* stop) {
  return WriteRecord(address, kScheduleStart, EncodeSchedule(schedule), stop);
}

// Spells out the steps of ReadRecord because the longer timeout has to be set and taken back
// inside the lock.
std::unique_ptr<SAdjustmentResult> CModBusHelper::AdjustCurrentChannels(std::uint8_t address,
                                                                        const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return nullptr;
  SUnlockOnExit unlock{*this};
  constexpr std::uint32_t kAdjustmentTime = 1500;
  const bool lengthened = IncreaseReadTimeout(kAdjustmentTime);
  std::array<std::uint16_t, kAdjustmentCount> regs{};
  const bool ok = TransactRead(address, kAdjustmentStart, regs, stop);
  // Taken back before the result is checked, so that the failure path restores the timeout too,
  // and only if it was lengthened.
  if (lengthened) DecreaseReadTimeout(kAdjustmentTime);
  if (!ok) return nullptr;
  return std::make_unique<SAdjustmentResult>(DecodeAdjustmentResult(regs));
}

// The key must point to at least 16 readable bytes; the length cannot be checked here, only null
// is refused.
bool CModBusHelper::WriteDigitalSignatureKey(std::uint8_t address, const std::uint8_t* key, const CCancelEvent* stop) {
  if (!key) return false;
  return WriteRecord(address, kSignatureKeyStart, EncodeSignatureKey(std::span<const std::uint8_t, 16>(key, 16)), stop);
}

std::unique_ptr<SIndividualArchiveParameters> CModBusHelper::ReadIndividualArchiveParameters(std::uint8_t address,
                                                                                             int channel,
                                                                                             const CCancelEvent* stop) {
  // Checked while still signed: -1 converted to size_t would become a huge channel index.
  if (channel < 0 || channel >= static_cast<int>(kChannelCount)) return nullptr;
  auto p = ReadRecord<SIndividualArchiveParameters, kChannelBlockCount>(
      address, ChannelBlockStart(static_cast<std::size_t>(channel)),
      [](const auto& r) { return DecodeIndividualArchiveParameters(r); }, stop);
  // The number comes from the argument, so that a later WriteIndividualArchiveParameters sends the
  // record to the block it was read from.
  if (p) p->channel = static_cast<std::int16_t>(channel);
  return p;
}

// The block is chosen by p.channel. A record marked -1, as ReadAllChannels leaves unread entries,
// is refused without traffic.
bool CModBusHelper::WriteIndividualArchiveParameters(std::uint8_t address, const SIndividualArchiveParameters& p,
                                                     const CCancelEvent* stop) {
  if (p.channel < 0 || p.channel >= static_cast<int>(kChannelCount)) return false;
  return WriteRecord(address, ChannelBlockStart(static_cast<std::size_t>(p.channel)),
                     EncodeIndividualArchiveParameters(p), stop);
}

// A pointer that is not null does not mean every channel was read. Reading stops at the first
// failure, so callers must look for channel -1 in the entries.
std::unique_ptr<std::array<SIndividualArchiveParameters, kChannelCount>> CModBusHelper::ReadAllChannels(
    std::uint8_t address, const CCancelEvent* stop) {
  if (!m_initialized) {
    NotifyResult();
    return nullptr;
  }
  // One lock for the whole read, so that no other exchange comes in between.
  if (!LockDevice(stop)) return nullptr;
  SUnlockOnExit unlock{*this};
  auto all = std::make_unique<std::array<SIndividualArchiveParameters, kChannelCount>>();
  // An entry that was not read: every field zero, channel number -1.
  SIndividualArchiveParameters empty;
  empty.net_address = 0;
  empty.timeout = 0;
  empty.command_index = 0;
  empty.channel = -1;
  std::size_t c = 0;
  // The index outlives this loop so that the filling loop goes on where reading stopped: a failure
  // at 3 keeps entries 0 to 2 and marks those from 3 on as unread.
  for (; c < kChannelCount; ++c) {
    auto p = ReadIndividualArchiveParameters(address, static_cast<int>(c), stop);
    if (!p) break;
    (*all)[c] = std::move(*p);
  }
  for (; c < kChannelCount; ++c) (*all)[c] = empty;
  return all;
}

// Each entry goes to the block named by its own channel field, not by its place in the array. The
// first failure ends the loop, and blocks written before it stay written. An entry with channel -1
// counts as such a failure.
bool CModBusHelper::WriteAllChannels(std::uint8_t address,
                                     const std::array<SIndividualArchiveParameters, kChannelCount>& channels,
                                     const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return false;
  // Held across the loop, while each write takes the lock again inside it, so no other exchange
  // falls between two channels.
  SUnlockOnExit unlock{*this};
  for (const auto& p : channels) {
    if (!WriteIndividualArchiveParameters(address, p, stop)) return false;
  }
  return true;
}

std::unique_ptr<CurrentChannels> CModBusHelper::ReadCurrentChannelParameters(std::uint8_t address,
                                                                             const CCancelEvent* stop) {
  return ReadRecord<CurrentChannels, kCurrentChannelsCount>(
      address, kCurrentChannelsStart, [](const auto& r) { return DecodeCurrentChannels(r); }, stop);
}

bool CModBusHelper::WriteCurrentChannelParameters(std::uint8_t address, const CurrentChannels& inputs,
                                                  const CCancelEvent* stop) {
  return WriteRecord(address, kCurrentChannelsStart, EncodeCurrentChannels(inputs), stop);
}

// Null is returned only when the operation cannot begin. After that the caller gets an object even
// if an exchange fails, and has to check the state of each channel.
std::unique_ptr<ChannelOperationalValues> CModBusHelper::ReadChannelOperationalParameters(std::uint8_t address,
                                                                                          const CCancelEvent* stop) {
  if (!BeginOperation(stop)) return nullptr;
  SUnlockOnExit unlock{*this};
  auto values = std::make_unique<ChannelOperationalValues>();  // every state "not read"
  std::array<std::uint16_t, kOperationalFirstCount> first{};
  if (!TransactRead(address, kOperationalStart, first, stop)) return values;
  DecodeOperationalParameters(first, 0, *values);
  std::array<std::uint16_t, kOperationalSecondCount> second{};
  // When this second read fails, the channels decoded from the first block are still returned and
  // the others stay "not read".
  if (!TransactRead(address, kOperationalSecondStart, second, stop)) return values;
  // A channel takes three registers, so the second block begins at channel count / 3: a first
  // block of 96 registers would put it at channel 32.
  DecodeOperationalParameters(second, kOperationalFirstCount / 3, *values);
  return values;
}

}  // namespace tarvik
