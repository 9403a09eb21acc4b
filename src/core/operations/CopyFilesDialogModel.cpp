/*
 * Turns byte counts into bar values for the copy dialog. OnTotalKnown fixes the total bar's scale,
 * and each later OnTick rescales the file bar to the current file. Ticks before that only advance
 * the marquee.
 */
#include "core/operations/CopyFilesDialogModel.h"

#include <bit>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

CCopyFilesDialogModel::CCopyFilesDialogModel(const CLocalization& localization)
    : m_localization(localization), m_label(localization.GetString(IDS_COPY_ACTION_WAIT)) {}

unsigned CCopyFilesDialogModel::ProgressShift(std::uint64_t count) {
  const auto high = static_cast<std::uint32_t>(count >> 32);
  const auto low = static_cast<std::uint32_t>(count);
  if (high == 0 && low < 0x80000000u) return 0;
  // 2^31 bytes have high 0 and shift by 1; 4 GiB have high 1 and shift by 2, which gives 2^30.
  return 1 + static_cast<unsigned>(std::bit_width(high));
}

void CCopyFilesDialogModel::OnTotalKnown(std::uint64_t totalBytes) {
  m_started = true;
  m_totalShift = ProgressShift(totalBytes);
  m_totalBar = {static_cast<std::uint32_t>(totalBytes >> m_totalShift), 0};
}

void CCopyFilesDialogModel::OnTick(const SProgressSnapshot& progress) {
  if (!m_started) {
    ++m_marqueeSteps;
    return;
  }
  m_label = FormatText(m_localization.GetString(IDS_COPY_ACTION_FILE_PROCESSING), progress.itemName);
  const unsigned fileShift = ProgressShift(progress.itemSize);
  m_fileBar = {static_cast<std::uint32_t>(progress.itemSize >> fileShift),
               static_cast<std::uint32_t>(progress.itemDone >> fileShift)};
  // Uses the shift chosen for the total, so that position and maximum stay on one scale.
  m_totalBar.position = static_cast<std::uint32_t>(progress.done >> m_totalShift);
}

std::string CCopyFilesDialogModel::Caption() const { return m_localization.GetString(IDS_COPY_ACTION); }

}  // namespace tarvik
