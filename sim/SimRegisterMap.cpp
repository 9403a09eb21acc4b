/*
 * Keeps a flat array of 65536 registers and serves block reads and writes from it. After the
 * defaults are loaded, Read lets Refresh compute the clock and live values when the requested
 * range touches them, then copies the registers out; Write stores values and turns a written clock
 * into an offset from host time. Set pins a register so that Refresh skips it. One mutex guards
 * all of this, and Refresh counts on its caller holding it. Read and Write do not check the range,
 * so start + count must stay within 0x10000.
 */
#include "SimRegisterMap.h"

#include <algorithm>
#include <ctime>
#include <iterator>

#include "core/devicelink/AdjustmentResult.h"
#include "core/devicelink/ArchivingScheduleCodec.h"
#include "core/devicelink/ChannelOperationalParameters.h"
#include "core/devicelink/CurrentChannelArchiveParameters.h"
#include "core/devicelink/IndividualArchiveParameters.h"
#include "core/devicelink/NetParameters.h"
#include "core/devicelink/TarvikDateTime.h"
#include "core/devicelink/TarvikState.h"

namespace tarvik {

namespace {

// Where the blocks start: the register map's constants are the core's.
constexpr unsigned kNetParameters = kNetParametersStart;
constexpr unsigned kClock = kDateTimeStart;
constexpr unsigned kChannels = kChannelBlockStart;
constexpr unsigned kChannelStride = kChannelBlockStride;
constexpr unsigned kCurrentInputs = kCurrentChannelsStart;
constexpr unsigned kLiveValues = kOperationalStart;
constexpr unsigned kLiveChannels = kChannelCount;
constexpr unsigned kState = kTarvikStateStart;
constexpr unsigned kAdjustment = kAdjustmentStart;
constexpr unsigned kSchedule = kScheduleStart;
constexpr auto kAdjustmentTime = std::chrono::milliseconds(1400);
// The position is the speed code kept in the first network register: 9600 is code 3. LoadDefaults
// and NetParameters both depend on this order.
constexpr std::uint32_t kBaudOfCode[] = {1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};

// Both ranges exclude their end: two registers from kClock + 5 touch the six clock registers, a
// read from kClock + 6 does not.
bool Overlaps(unsigned start, unsigned count, unsigned first, unsigned n) {
  return start < first + n && first < start + count;
}

}  // namespace

CSimRegisterMap::CSimRegisterMap(std::uint32_t baud, std::uint8_t address, bool haveCard)
    : m_registers(0x10000, 0), m_pinned(0x10000, false) {
  LoadDefaults(baud, address, haveCard);
}

void CSimRegisterMap::LoadDefaults(std::uint32_t baud, std::uint8_t address, bool haveCard) {
  auto& r = m_registers;
  const auto code = std::find(std::begin(kBaudOfCode), std::end(kBaudOfCode), baud);
  // A speed that is not in the table is stored as code 9, which reads back as 115200.
  r[kNetParameters] = static_cast<std::uint16_t>(code == std::end(kBaudOfCode) ? 9 : code - std::begin(kBaudOfCode));
  r[kNetParameters + 1] = address;
  r[kNetParameters + 2] = 1;
  // RS2 and archiving: 9600, address 16, delay 1, polling 1000 ms, archiving 10 s.
  r[0x40] = 3;
  r[0x43] = 16;
  r[0x44] = 1;
  r[0x46] = 1000;
  r[0x47] = 10;
  for (unsigned c = 0; c < kLiveChannels; ++c) {
    const unsigned base = kChannels + kChannelStride * c;
    r[base + 18] = 16;      // instrument address
    r[base + 19] = 1000;    // timeout, ms
    r[base + 30] = 0xFFFF;  // no Ravlen command
  }
  for (unsigned k = 0; k < 4; ++k) {
    const unsigned base = kCurrentInputs + 6 * k;
    r[base + 1] = 100;     // filter
    // The low word at base + 5 keeps its zero from the constructor and completes 0x42C80000.
    r[base + 4] = 0x42C8;  // maximum 100.0f, high word first
  }
  // Continuous archiving; four enabled ranges 0-5, 6-11, 12-17, 18-23 h.
  for (unsigned range = 0; range < 4; ++range) {
    // Seven registers per range, after the first of the block: range 2 starts at kSchedule + 15
    // and gets hours 12 and 17.
    const unsigned base = kSchedule + 1 + 7 * range;
    r[base] = 1;
    r[base + 3] = static_cast<std::uint16_t>(6 * range);
    r[base + 6] = static_cast<std::uint16_t>(6 * range + 5);
  }
  r[kState] = 0x02;  // started by power on
  for (unsigned i = 0; i < 16; ++i) {
    // Rising bytes, high byte first: 0xA0A1 for i = 0 up to 0xBEBF for i = 15.
    r[kState + 2 + i] = static_cast<std::uint16_t>(((0xA0 + 2 * i) << 8) | (0xA1 + 2 * i));
  }
  r[kState + 0x12] = haveCard ? 0 : 0x8000;
}

void CSimRegisterMap::Set(std::uint16_t address, std::uint16_t value) {
  std::lock_guard guard(m_lock);
  m_registers[address] = value;
  m_pinned[address] = true;
}

// Does not refresh: a clock or live register shows what the last overlapping read or write left
// there.
std::uint16_t CSimRegisterMap::Get(std::uint16_t address) const {
  std::lock_guard guard(m_lock);
  return m_registers[address];
}

void CSimRegisterMap::Refresh(unsigned start, unsigned count) {
  auto set = [&](unsigned address, std::uint16_t value) {
    if (!m_pinned[address]) m_registers[address] = value;
  };
  if (Overlaps(start, count, kClock, 6)) {
    const std::time_t now = std::time(nullptr) + m_clockOffset.count();
    std::tm t{};
    localtime_r(&now, &t);
    set(kClock, static_cast<std::uint16_t>(t.tm_sec));
    set(kClock + 1, static_cast<std::uint16_t>(t.tm_min));
    set(kClock + 2, static_cast<std::uint16_t>(t.tm_hour));
    set(kClock + 3, static_cast<std::uint16_t>(t.tm_mday));
    set(kClock + 4, static_cast<std::uint16_t>(t.tm_mon + 1));
    set(kClock + 5, static_cast<std::uint16_t>(t.tm_year + 1900));
  }
  if (Overlaps(start, count, kLiveValues, 3 * kLiveChannels)) {
    // Every channel counts tenths of seconds from its own start value:
    // valid, signed 32-bit.
    const auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_started).count() / 100;
    for (unsigned c = 0; c < kLiveChannels; ++c) {
      // 2.5 s after construction channel 3 holds 25 + 300 = 325. The steady clock keeps this count
      // independent of changes to the host's time.
      const auto value = static_cast<std::uint32_t>(tenths + 100 * c);
      set(kLiveValues + 3 * c, 0x0020);
      set(kLiveValues + 3 * c + 1, static_cast<std::uint16_t>(value >> 16));
      set(kLiveValues + 3 * c + 2, static_cast<std::uint16_t>(value));
    }
  }
}

std::chrono::milliseconds CSimRegisterMap::Read(unsigned start, unsigned count, std::vector<std::uint8_t>& out) {
  std::lock_guard guard(m_lock);
  Refresh(start, count);
  for (unsigned i = 0; i < count; ++i) {
    out.push_back(static_cast<std::uint8_t>(m_registers[start + i] >> 8));
    out.push_back(static_cast<std::uint8_t>(m_registers[start + i]));
  }
  // The delay is only reported, so the lock is not held while the caller waits.
  return Overlaps(start, count, kAdjustment, 1) ? kAdjustmentTime : std::chrono::milliseconds(0);
}

// Pins do not stop a write. An unpinned live value is computed again by the next read that touches
// it.
bool CSimRegisterMap::Write(unsigned start, unsigned count, const std::uint8_t* values) {
  std::lock_guard guard(m_lock);
  for (unsigned i = 0; i < count; ++i) {
    m_registers[start + i] = static_cast<std::uint16_t>((values[2 * i] << 8) | values[2 * i + 1]);
  }
  if (Overlaps(start, count, kClock, 6)) {
    std::tm t{};
    t.tm_sec = m_registers[kClock];
    t.tm_min = m_registers[kClock + 1];
    t.tm_hour = m_registers[kClock + 2];
    t.tm_mday = m_registers[kClock + 3];
    t.tm_mon = m_registers[kClock + 4] - 1;
    t.tm_year = m_registers[kClock + 5] - 1900;
    // Lets mktime work out whether daylight saving time applies to the written local time.
    t.tm_isdst = -1;
    const std::time_t set = std::mktime(&t);
    // A time one hour ahead of the host gives an offset of 3600 s, from which later reads run on.
    // If mktime fails, the old offset stays.
    if (set != static_cast<std::time_t>(-1)) m_clockOffset = std::chrono::seconds(set - std::time(nullptr));
    // Without this, a clock register pinned earlier by Set would stand still after the new time
    // was written.
    for (unsigned i = 0; i < 6; ++i) m_pinned[kClock + i] = false;
  }
  return Overlaps(start, count, kNetParameters, 3);
}

void CSimRegisterMap::NetParameters(std::uint32_t& baud, std::uint8_t& address) const {
  std::lock_guard guard(m_lock);
  // Only the low byte counts: 0x0103 still names 9600. The outputs must hold the current values on
  // entry, since a bad code or address leaves its output untouched.
  const std::uint16_t code = m_registers[kNetParameters] & 0xFF;
  const std::uint16_t value = m_registers[kNetParameters + 1];
  if (code < std::size(kBaudOfCode)) baud = kBaudOfCode[code];
  if (value >= 1 && value <= 247) address = static_cast<std::uint8_t>(value);
}

}  // namespace tarvik
