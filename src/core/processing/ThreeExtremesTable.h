#pragma once

#include <string>
#include <vector>

#include "core/archive/ArchiveRecord.h"
#include "core/archive/ChannelExtremes.h"
#include "core/processing/ProcessingResultTable.h"

namespace tarvik {

class CLocalization;

// A record as a three-extremes cell: "%f (dd.mm.yyyy hh:mm:ss)" with the
// value and the record's date and time ("12.500000 (17.05.2012 13:45:00)");
// an undefined value (an empty slot too) shows "Не определено".
std::string ExtremumCellText(const SArchiveRecord& record, const CLocalization& localization);

// The list of the three-extremes result dialog. Each channel of the list has
// two columns, maximum then minimum, under one strip item "Канал N". Row 0:
// "Максимальное значение" and "Минимальное значение" under every channel;
// rows 1 to 3: the first, second and third pair.
class CThreeExtremesTable : public IProcessingResultTable {
 public:
  static constexpr int kColumnWidth = 200;

  // `result`: one entry per channel of `channels`, in list order (kept as a
  // copy). The texts come from `localization`, which must outlive the table.
  CThreeExtremesTable(std::vector<int> channels, std::vector<SChannelExtremes> result,
                      const CLocalization& localization);

  const std::vector<SResultStripItem>& Strip() const override { return m_strip; }
  const std::vector<int>& ColumnWidths() const override { return m_widths; }
  std::size_t RowCount() const override { return 4; }
  std::string CellText(std::size_t row, std::size_t column) const override;

 private:
  std::vector<int> m_channels;
  std::vector<SChannelExtremes> m_result;
  const CLocalization& m_localization;
  std::vector<SResultStripItem> m_strip;
  std::vector<int> m_widths;
};

}  // namespace tarvik
