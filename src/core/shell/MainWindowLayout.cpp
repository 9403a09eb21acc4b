#include "core/shell/MainWindowLayout.h"

#include <cstdint>

namespace tarvik {

int CMainWindowLayout::Scale(int pixels, int dotsPerInch) {
  const std::int64_t product = static_cast<std::int64_t>(pixels) * dotsPerInch;
  const std::int64_t half = product < 0 ? -48 : 48;
  return static_cast<int>((product + half) / 96);
}

CMainWindowLayout::SSize CMainWindowLayout::MinimumSize(int dotsPerInchX, int dotsPerInchY) {
  return {Scale(kInitialSize.width, dotsPerInchX), Scale(kInitialSize.height, dotsPerInchY)};
}

}  // namespace tarvik
