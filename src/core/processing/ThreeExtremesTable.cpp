/*
 * Lays out the three-extremes list with a maximum and a minimum column per channel. The
 * constructor prepares the strip and the widths, while CellText finds the record by plain
 * arithmetic on row and column and formats it when asked.
 */
#include "core/processing/ThreeExtremesTable.h"

#include <algorithm>
#include <cmath>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"
#include "core/processing/ProcessingTexts.h"

namespace tarvik {

std::string ExtremumCellText(const SArchiveRecord& record, const CLocalization& localization) {
  // Positive infinity marks an undefined value, and its time is then left out.
  if (std::isinf(record.value) && record.value > 0) return localization.GetString(IDS_VALUE_UNDEFINED);
  const SArchiveTime& t = record.time;
  return FormatText("%f (%.2d.%.2d.%.2d %.2d:%.2d:%.2d)", record.value, t.day, t.month, t.year, t.hour, t.minute,
                    t.second);
}

CThreeExtremesTable::CThreeExtremesTable(std::vector<int> channels, std::vector<SChannelExtremes> result,
                                         const CLocalization& localization)
    : m_channels(std::move(channels)), m_result(std::move(result)), m_localization(localization) {
  // A channel without an entry (or an entry without a channel) is not shown.
  const std::size_t count = std::min(m_channels.size(), m_result.size());
  // Equal lengths let a column derived from the channels index the results as well.
  m_channels.resize(count);
  m_result.resize(count);
  for (int channel : m_channels) {
    m_strip.push_back({ArchiveChannelText(channel, m_localization), 2 * kColumnWidth});
    m_widths.push_back(kColumnWidth);
    m_widths.push_back(kColumnWidth);
  }
}

std::string CThreeExtremesTable::CellText(std::size_t row, std::size_t column) const {
  if (row >= RowCount() || column >= m_widths.size()) return {};
  // There is no time column here, so even columns are maxima: column 3 is the minimum of channel
  // position 1.
  const bool maximum = column % 2 == 0;
  if (row == 0) return m_localization.GetString(maximum ? IDS_MAX_VALUE : IDS_MIN_VALUE);
  // RowCount is fixed at 4, so the index into the pairs runs from 0 to 2.
  const SExtremumPair& pair = m_result[column / 2].pairs[row - 1];
  return ExtremumCellText(maximum ? pair.maximum : pair.minimum, m_localization);
}

}  // namespace tarvik
