/*
 * Builds the select-by-range list in two stages. The constructor filters channels and lines once
 * and keeps only their positions; CellText later maps a visible cell back through those positions
 * to a hit and formats it. The strip and the widths are built from the same shown channels, and
 * the column arithmetic relies on their layout: one time column, then a value and result pair per
 * channel.
 */
#include "core/processing/SelectByRangeTable.h"

#include <algorithm>
#include <cmath>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"
#include "core/processing/ProcessingTexts.h"

namespace tarvik {

namespace {

bool InRange(std::int32_t status) { return status == SRangeHit::kWarning || status == SRangeHit::kFailure; }

}  // namespace

std::string RangeLineTimeText(const SArchiveTime& t) {
  return FormatText("%.2d.%.2d.%.2d %.2d:%.2d:%.2d", t.day, t.month, t.year, t.hour, t.minute, t.second);
}

std::string RangeValueText(double value, const CLocalization& localization) {
  // Only positive infinity stands for an undefined value; negative infinity is formatted like a
  // number.
  if (std::isinf(value) && value > 0) return localization.GetString(IDS_VALUE_UNDEFINED);
  return FormatText("%f", value);
}

std::string RangeStatusText(std::int32_t status, const CLocalization& localization) {
  switch (status) {
    case SRangeHit::kWarning:
      return localization.GetString(IDS_WARNING);
    case SRangeHit::kFailure:
      return localization.GetString(IDS_FAILURE);
    default:
      return {};
  }
}

CSelectByRangeTable::CSelectByRangeTable(std::vector<int> channels, std::vector<SRangeChannelResult> result,
                                         const CLocalization& localization)
    : m_channels(std::move(channels)), m_result(std::move(result)), m_localization(localization) {
  // A channel without an entry (or an entry without a channel) is not shown.
  const std::size_t count = std::min(m_channels.size(), m_result.size());
  // Both lists are cut to the common length so that one position is valid in either of them.
  m_channels.resize(count);
  m_result.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    if (m_result[i].overall != SRangeHit::kNone) m_shown.push_back(i);
  // Every channel holds the same lines; only those all of them have count.
  std::size_t lines = count == 0 ? 0 : m_result.front().hits.size();
  // The shortest hit list sets the limit, which keeps hits[line] within bounds for every channel
  // below and in CellText.
  for (const SRangeChannelResult& channel : m_result) lines = std::min(lines, channel.hits.size());
  for (std::size_t line = 0; line < lines; ++line) {
    if (std::any_of(m_result.begin(), m_result.end(),
                    [line](const SRangeChannelResult& channel) { return InRange(channel.hits[line].status); }))
      m_lines.push_back(line);
  }
  m_strip.push_back({m_localization.GetString(IDS_DATE), kTimeColumnWidth});
  m_widths.push_back(kTimeColumnWidth);
  for (std::size_t i : m_shown) {
    // One strip item spans two columns, so its width must stay the sum of the two widths added
    // next.
    m_strip.push_back({ArchiveChannelText(m_channels[i], m_localization), 2 * kChannelColumnWidth});
    m_widths.push_back(kChannelColumnWidth);
    m_widths.push_back(kChannelColumnWidth);
  }
}

std::string CSelectByRangeTable::CellText(std::size_t row, std::size_t column) const {
  if (row >= RowCount() || column >= m_widths.size()) return {};
  if (row == 0) {
    if (column == 0) return {};
    return m_localization.GetString(column % 2 == 1 ? IDS_VALUE : IDS_RESULT);
  }
  // Row 0 holds the titles, so row 1 is the first shown line.
  const std::size_t line = m_lines[row - 1];
  // The first channel can supply the time for all, as the channels hold the same lines; a shown
  // line also guarantees that this channel exists.
  if (column == 0) return RangeLineTimeText(m_result.front().hits[line].time);
  // Columns 1 and 2 belong to the first shown channel, 3 and 4 to the second: column 4 gives (4 -
  // 1) / 2 = 1 and, being even, shows the result.
  const SRangeHit& hit = m_result[m_shown[(column - 1) / 2]].hits[line];
  return column % 2 == 1 ? RangeValueText(hit.value, m_localization) : RangeStatusText(hit.status, m_localization);
}

}  // namespace tarvik
