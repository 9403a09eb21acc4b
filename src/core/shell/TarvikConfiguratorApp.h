#pragma once

#include <filesystem>
#include <memory>

namespace tarvik {

class CBackgroundQueue;
class CLocalization;
class CModBusHelper;
struct SAppSettings;

// The application object: the one owner of the objects that the console
// run, the window and the device work share. It makes them when it is made
// (the settings with their defaults, the localization from its folder, the
// device link without a port, the background queue on the two) and releases
// them when it goes, in this order: the background queue (stopped, its
// worker ended), the device link (its connection closed), the localization,
// the settings. Everyone else gets them by reference from it, and the
// references stay valid for the object's whole life.
class CTarvikConfiguratorApp {
 public:
  explicit CTarvikConfiguratorApp(const std::filesystem::path& languageFolder);
  ~CTarvikConfiguratorApp();
  CTarvikConfiguratorApp(const CTarvikConfiguratorApp&) = delete;
  CTarvikConfiguratorApp& operator=(const CTarvikConfiguratorApp&) = delete;

  SAppSettings& Settings() { return *m_settings; }
  CLocalization& Localization() { return *m_localization; }
  CModBusHelper& Link() { return *m_link; }
  CBackgroundQueue& Queue() { return *m_queue; }

  // The start of both the window and the console run: reads the settings
  // file into the record (a missing or unreadable one leaves the defaults)
  // and activates its language (a name that no language file has leaves
  // the built-in texts).
  void LoadStartupSettings(const std::filesystem::path& settingsFile);

 private:
  std::unique_ptr<SAppSettings> m_settings;
  std::unique_ptr<CLocalization> m_localization;
  std::unique_ptr<CModBusHelper> m_link;
  std::unique_ptr<CBackgroundQueue> m_queue;
};

}  // namespace tarvik
