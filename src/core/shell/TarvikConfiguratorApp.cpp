#include "core/shell/TarvikConfiguratorApp.h"

#include "core/devicelink/ModBusHelper.h"
#include "core/operations/BackgroundQueue.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/shell/ConfigurationFiles.h"

namespace tarvik {

CTarvikConfiguratorApp::CTarvikConfiguratorApp(const std::filesystem::path& languageFolder)
    : m_settings(std::make_unique<SAppSettings>()),
      m_localization(std::make_unique<CLocalization>(languageFolder)),
      m_link(std::make_unique<CModBusHelper>()),
      m_queue(std::make_unique<CBackgroundQueue>(*m_link, *m_settings)) {}

CTarvikConfiguratorApp::~CTarvikConfiguratorApp() {
  // The queue's worker exchanges through the link, and stopping it writes
  // into the settings: it goes first, while both are there. Then the link,
  // which closes its connection; the texts and the record last.
  m_queue.reset();
  m_link.reset();
  m_localization.reset();
  m_settings.reset();
}

void CTarvikConfiguratorApp::LoadStartupSettings(const std::filesystem::path& settingsFile) {
  // Within the fields' limits: a value no field could hold never reaches the
  // pages, the console run or the logger.
  LoadSettingsFileWithinLimits(*m_settings, settingsFile);
  m_localization->SetLanguage(m_settings->language);
}

}  // namespace tarvik
