#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvik {

// An item of a result dialog's title strip: its text and its width in pixels.
struct SResultStripItem {
  std::string text;
  int width = 0;

  friend bool operator==(const SResultStripItem&, const SResultStripItem&) = default;
};

// What a processing result dialog shows: a list without a header of its own,
// whose row 0 holds the column titles, under a title strip whose items span
// the columns of one channel (or the time column). Texts are made when a
// cell is asked for, so a long result costs no more than its records.
class IProcessingResultTable {
 public:
  virtual ~IProcessingResultTable() = default;

  // Left to right; texts centred.
  virtual const std::vector<SResultStripItem>& Strip() const = 0;
  // Pixels; every column centred.
  virtual const std::vector<int>& ColumnWidths() const = 0;
  // Row 0 (the column titles) included.
  virtual std::size_t RowCount() const = 0;
  // Empty outside the table.
  virtual std::string CellText(std::size_t row, std::size_t column) const = 0;

  std::size_t ColumnCount() const { return ColumnWidths().size(); }
};

// The title strip's height in pixels.
inline constexpr int kResultStripHeight = 25;

// The widths of the lists are pixels for a font whose digits are 6 pixels
// wide, as in the logger's tools; a font with wider digits widens them in
// proportion (never narrows them), so that a value with its time still fits.
double ResultWidthScale(int digitWidth);
// The widths of consecutive sections scaled by their edges, so that the
// strip's items stay over the columns they name whatever the rounding.
std::vector<int> ScaleSectionWidths(const std::vector<int>& widths, double scale);

}  // namespace tarvik
