/*
 * Fits the result lists' pixel widths to the font: one function gives the factor, the other
 * applies it to consecutive sections.
 */
#include "core/processing/ProcessingResultTable.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

double ResultWidthScale(int digitWidth) {
  constexpr double kReferenceDigitWidth = 6.0;
  return std::max(1.0, digitWidth / kReferenceDigitWidth);
}

std::vector<int> ScaleSectionWidths(const std::vector<int>& widths, double scale) {
  std::vector<int> scaled;
  scaled.reserve(widths.size());
  long long edge = 0;
  long long scaledEdge = 0;
  // Rounding the running edge keeps errors from adding up: widths 5 and 5 at 1.5 give edges 8 and
  // 15, hence widths 8 and 7.
  for (int width : widths) {
    edge += width;
    const long long next = std::llround(static_cast<double>(edge) * scale);
    scaled.push_back(static_cast<int>(next - scaledEdge));
    scaledEdge = next;
  }
  return scaled;
}

}  // namespace tarvik
