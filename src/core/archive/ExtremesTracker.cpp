/*
 * Keeps two short sorted lists of a channel's numbers, the smallest and the largest, and picks the
 * three extreme pairs from them on request. Add numbers each record by arrival and offers it to
 * both lists; Result merges the lists back into arrival order, which lets plain strict comparisons
 * settle ties in favour of the earliest record. Result changes no state, so it can be called
 * between Adds.
 */
#include "core/archive/ExtremesTracker.h"

#include <algorithm>
#include <vector>

namespace tarvik {

namespace {

// Inserts into a sorted list of fixed capacity, dropping the last entry when full. Adding a later
// 3 to 1 3 3 7 9 gives position 3, moves 7 to the end and drops 9: 1 3 3 3 7.
template <typename Array, typename Before>
void InsertCandidate(Array& list, std::size_t& count, const typename Array::value_type& candidate, Before before) {
  // Earlier records stay ahead of equal ones: the candidate goes after them.
  std::size_t pos = count;
  while (pos > 0 && before(candidate, list[pos - 1])) --pos;
  if (pos >= list.size()) return;
  const std::size_t last = std::min(count, list.size() - 1);
  for (std::size_t i = last; i > pos; --i) list[i] = list[i - 1];
  list[pos] = candidate;
  if (count < list.size()) ++count;
}

}  // namespace

void CExtremesTracker::Add(const SArchiveRecord& record) {
  const SCandidate candidate{record, m_count};
  if (m_count < m_first.size()) m_first[m_count] = candidate;
  ++m_count;
  if (record.value == kUndefinedArchiveValue) return;
  ++m_numbers;
  // The strict comparison turns away a value equal to the fifth: being later, it would rank behind
  // it.
  if (m_smallestCount < kKeep || record.value < m_smallest[kKeep - 1].record.value)
    InsertCandidate(m_smallest, m_smallestCount, candidate,
                    [](const SCandidate& a, const SCandidate& b) { return a.record.value < b.record.value; });
  if (m_largestCount < kKeep || record.value > m_largest[kKeep - 1].record.value)
    InsertCandidate(m_largest, m_largestCount, candidate,
                    [](const SCandidate& a, const SCandidate& b) { return a.record.value > b.record.value; });
}

SChannelExtremes CExtremesTracker::Result() const {
  std::vector<SCandidate> pool;
  // Three records are enough here: all values are equal, so each pass takes the earliest one left
  // as both maximum and minimum.
  if (m_numbers == 0) {
    pool.assign(m_first.begin(), m_first.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(m_count, 3)));
  } else {
    pool.assign(m_smallest.begin(), m_smallest.begin() + static_cast<std::ptrdiff_t>(m_smallestCount));
    pool.insert(pool.end(), m_largest.begin(), m_largest.begin() + static_cast<std::ptrdiff_t>(m_largestCount));
    std::sort(pool.begin(), pool.end(), [](const SCandidate& a, const SCandidate& b) { return a.order < b.order; });
    // With fewer than ten numbers a record can be in both lists. Its order identifies it, and the
    // sort has put the copies side by side.
    pool.erase(std::unique(pool.begin(), pool.end(),
                           [](const SCandidate& a, const SCandidate& b) { return a.order == b.order; }),
               pool.end());
  }

  // The three passes over the candidates, in record order.
  SChannelExtremes result;
  for (std::size_t pass = 0; pass < result.pairs.size() && !pool.empty(); ++pass) {
    std::size_t minIndex = 0;
    for (std::size_t i = 1; i < pool.size(); ++i)
      if (pool[i].record.value < pool[minIndex].record.value) minIndex = i;
    if (pass == 0 && pool[minIndex].record.value != kUndefinedArchiveValue) {
      const std::uint64_t minOrder = pool[minIndex].order;
      std::erase_if(pool, [](const SCandidate& c) { return c.record.value == kUndefinedArchiveValue; });
      minIndex = static_cast<std::size_t>(
          std::find_if(pool.begin(), pool.end(), [&](const SCandidate& c) { return c.order == minOrder; }) -
          pool.begin());
    }
    std::size_t maxIndex = 0;
    for (std::size_t i = 1; i < pool.size(); ++i)
      if (pool[i].record.value > pool[maxIndex].record.value) maxIndex = i;
    result.pairs[pass] = {pool[maxIndex].record, pool[minIndex].record};
    if (pass + 1 < result.pairs.size()) {
      // The higher index goes first so that the lower one stays valid. When one record was both
      // maximum and minimum, it is removed once.
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(std::max(maxIndex, minIndex)));
      if (maxIndex != minIndex) pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(std::min(maxIndex, minIndex)));
    }
  }
  return result;
}

}  // namespace tarvik
