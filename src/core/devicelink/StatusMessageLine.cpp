/*
 * Holds the message line's text and the time it was last set; OnResult makes a text and hands it
 * to OnText, which decides.
 */
#include "core/devicelink/StatusMessageLine.h"

#include <utility>

#include "core/devicelink/ResultTexts.h"

namespace tarvik {

std::optional<std::string> CStatusMessageLine::OnResult(const CLocalization& localization, ModbusError code,
                                                        ModemStatus modem, Clock::time_point now) {
  return OnText(ResultText(localization, code, modem), now);
}

std::optional<std::string> CStatusMessageLine::OnText(std::string text, Clock::time_point now) {
  if (!text.empty()) {
    m_text = std::move(text);
    m_shownAt = now;
    return m_text;
  }
  // A text set at 0 s survives an empty one at 3 s; at 7.5 s it clears.
  if (m_text.empty() || !MayClear(now)) return std::nullopt;
  m_text.clear();
  return m_text;
}

bool CStatusMessageLine::MayClear(Clock::time_point now) const { return !m_shownAt || now - *m_shownAt >= kHoldTime; }

}  // namespace tarvik
