#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/archive/ArchiveRecord.h"
#include "core/archive/ChannelExtremes.h"

namespace tarvik {

// The three extremes of one channel, computed while the records stream by.
//
// The result is defined by three passes over all of a channel's records in
// file and line order: each pass takes the earliest smallest and the earliest
// largest value (undefined values are dropped first when any number exists)
// and the first two passes remove what they took. Each pass removes at most
// two records, so every record a pass can take is among the five smallest
// (by value, then order) or the five largest (by value descending, then
// order) of the numbers. The tracker keeps only those ten, plus the first
// three records for a channel whose values are all undefined, and runs the
// same three passes on them: the same result, in memory that does not grow
// with the input.
class CExtremesTracker {
 public:
  // Records must come in file and line order.
  void Add(const SArchiveRecord& record);
  SChannelExtremes Result() const;
  std::uint64_t Count() const { return m_count; }

 private:
  struct SCandidate {
    SArchiveRecord record;
    std::uint64_t order = 0;
  };
  static constexpr std::size_t kKeep = 5;

  std::uint64_t m_count = 0;
  std::uint64_t m_numbers = 0;
  std::array<SCandidate, 3> m_first{};
  std::array<SCandidate, kKeep> m_smallest{};  // ascending value, then order
  std::size_t m_smallestCount = 0;
  std::array<SCandidate, kKeep> m_largest{};  // descending value, then order
  std::size_t m_largestCount = 0;
};

}  // namespace tarvik
