/*
 * Builds the title from localized strings and keeps it in m_text, which the constructor, an
 * identification and a relabelling each rebuild through CaptionText.
 */
#include "core/shell/MainWindowCaption.h"

#include "StringIds.h"
#include "core/base/CodePage.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

CMainWindowCaption::CMainWindowCaption(const CLocalization& localization)
    : m_localization(localization), m_text(CaptionText(localization, {})) {}

std::string CMainWindowCaption::CaptionText(const CLocalization& localization, std::string_view deviceName) {
  const std::string program = localization.GetString(IDS_MAINFORM_CAPTION);
  if (deviceName.empty()) return program;
  return FormatText("%s   %s: %s", program, localization.GetString(IDS_CURRENT_DEVICE), deviceName);
}

std::optional<std::string> CMainWindowCaption::OnIdentification(const std::optional<std::string>& name) {
  // A failed or empty answer returns before either member is touched, so a name shown earlier
  // stays in the caption and the caller has nothing to update.
  if (!name || name->empty()) return std::nullopt;
  // The name comes from the logger: nothing in it may act on the title bar.
  m_name = PrintableCardName(*name);
  m_text = CaptionText(m_localization, m_name);
  return m_text;
}

const std::string& CMainWindowCaption::Relabel() {
  m_text = CaptionText(m_localization, m_name);
  return m_text;
}

}  // namespace tarvik
