/*
 * Holds the caption, item text and bar position of a channel transfer, the last two updated as
 * items start and finish.
 */
#include "core/devicelink/ProcessChannelsDlgModel.h"

#include <algorithm>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

// A negative count becomes 0, since std::clamp in OnItemFinished needs an upper bound not below
// its lower one.
CProcessChannelsDlgModel::CProcessChannelsDlgModel(const CLocalization& localization, bool write, int channelCount)
    : m_localization(localization),
      m_write(write),
      m_count(std::max(channelCount, 0)),
      m_caption(CaptionText(localization, write)) {}

std::string CProcessChannelsDlgModel::CaptionText(const CLocalization& localization, bool write) {
  return localization.GetString(write ? IDS_CHANNEL_WRITE_ACTION : IDS_CHANNEL_READ_ACTION);
}

std::string CProcessChannelsDlgModel::ItemText(const CLocalization& localization, bool write, int channel) {
  return FormatText(localization.GetString(write ? IDS_WRITING_CHANNEL : IDS_READING_CHANNEL), channel + 1);
}

void CProcessChannelsDlgModel::OnItemStarting(int channel) { m_text = ItemText(m_localization, m_write, channel); }

// An index outside the range is held at its nearer end: with 8 channels, 12 gives 8.
void CProcessChannelsDlgModel::OnItemFinished(int index) { m_position = std::clamp(index, 0, m_count); }

}  // namespace tarvik
