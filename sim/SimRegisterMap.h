#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tarvik {

// The logger's registers (the whole 16-bit address space) with the defaults
// of its configuration pages and the blocks that live: a clock that runs from
// the host's local time plus the offset of the last time written, live values
// that count, a state block, an adjustment block that takes long to read.
class CSimRegisterMap {
 public:
  // `baud` and `address` fill the network parameters; without a card the
  // state says so.
  CSimRegisterMap(std::uint32_t baud, std::uint8_t address, bool haveCard);
  CSimRegisterMap(const CSimRegisterMap&) = delete;
  CSimRegisterMap& operator=(const CSimRegisterMap&) = delete;

  // A register set here keeps its value: the clock and the live values no
  // longer change it.
  void Set(std::uint16_t address, std::uint16_t value);
  std::uint16_t Get(std::uint16_t address) const;

  // A read of `count` registers from `start` (in range): their values high
  // byte first, appended to `out`, with the clock and the live values brought
  // up to date. Returns how long the logger takes to prepare the answer.
  std::chrono::milliseconds Read(unsigned start, unsigned count, std::vector<std::uint8_t>& out);
  // A write of `count` registers from `start` (in range), the values high
  // byte first. True when it wrote the network parameters: the logger moves
  // to them once its answer has gone out.
  bool Write(unsigned start, unsigned count, const std::uint8_t* values);
  // The speed and address the network parameters name; a speed code or an
  // address out of range leaves that one as it is.
  void NetParameters(std::uint32_t& baud, std::uint8_t& address) const;

 private:
  void LoadDefaults(std::uint32_t baud, std::uint8_t address, bool haveCard);
  // Brings the clock and the live values up to date before a read.
  void Refresh(unsigned start, unsigned count);

  using Clock = std::chrono::steady_clock;

  mutable std::mutex m_lock;
  std::vector<std::uint16_t> m_registers;
  std::vector<bool> m_pinned;  // set by the test: left alone
  std::chrono::seconds m_clockOffset{0};
  Clock::time_point m_started = Clock::now();
};

}  // namespace tarvik
