#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/archive/ArchiveTime.h"
#include "core/archive/RangeChannelResult.h"
#include "core/processing/ProcessingResultTable.h"

namespace tarvik {

class CLocalization;

// A line's time stamp: "dd.mm.yyyy hh:mm:ss".
std::string RangeLineTimeText(const SArchiveTime& time);
// A value as "%f", or "Не определено" when it is undefined.
std::string RangeValueText(double value, const CLocalization& localization);
// The result column: "Предупреждение" (0), "Авария" (1), nothing (2).
std::string RangeStatusText(std::int32_t status, const CLocalization& localization);

// The list of the select-by-range result dialog. Shown channels: those whose
// overall status is not "neither", in list order. Shown lines: those in
// which at least one channel's value lies in the warning or failure range,
// in file and line order. The strip: "Дата:" over the time column, then
// "Канал N" over the value and result columns of each shown channel. Row 0:
// an empty time cell, then "Значение" and "Результат" per shown channel;
// then one row per shown line: its time stamp, and per shown channel its
// value and its range.
class CSelectByRangeTable : public IProcessingResultTable {
 public:
  static constexpr int kTimeColumnWidth = 120;
  static constexpr int kChannelColumnWidth = 100;

  // `result`: one entry per channel of `channels`, in list order (taken
  // over). The texts come from `localization`, which must outlive the table.
  CSelectByRangeTable(std::vector<int> channels, std::vector<SRangeChannelResult> result,
                      const CLocalization& localization);

  // Nothing lies in a range: the dialog only says so.
  bool IsEmpty() const { return m_lines.empty(); }
  // Positions in the channel list of the shown channels.
  const std::vector<std::size_t>& ShownChannels() const { return m_shown; }
  // Positions in the channels' hits of the shown lines.
  const std::vector<std::size_t>& ShownLines() const { return m_lines; }

  const std::vector<SResultStripItem>& Strip() const override { return m_strip; }
  const std::vector<int>& ColumnWidths() const override { return m_widths; }
  std::size_t RowCount() const override { return 1 + m_lines.size(); }
  std::string CellText(std::size_t row, std::size_t column) const override;

 private:
  std::vector<int> m_channels;
  std::vector<SRangeChannelResult> m_result;
  const CLocalization& m_localization;
  std::vector<std::size_t> m_shown;
  std::vector<std::size_t> m_lines;
  std::vector<SResultStripItem> m_strip;
  std::vector<int> m_widths;
};

}  // namespace tarvik
