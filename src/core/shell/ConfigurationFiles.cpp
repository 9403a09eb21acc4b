#include "core/shell/ConfigurationFiles.h"

#include "core/base/AppSettings.h"

namespace tarvik {

bool SaveConfigurationFile(SAppSettings& settings, const std::filesystem::path& path,
                           const std::function<void()>& storePanels) {
  const std::unique_ptr<SAppSettings> clone = CloneSettings(settings);
  if (storePanels) storePanels();
  const bool written = WriteSettingsFile(settings, path);
  RestoreSettings(settings, *clone);
  return written;
}

bool LoadConfigurationFile(SAppSettings& settings, const std::filesystem::path& path,
                           const std::function<void()>& showLoaded) {
  const std::unique_ptr<SAppSettings> clone = CloneSettings(settings);
  const bool read = ReadSettingsFile(settings, path);
  if (showLoaded) showLoaded();
  RestoreSettings(settings, *clone);
  MarkLoadedBlocksChanged(settings);
  return read;
}

void MarkLoadedBlocksChanged(SAppSettings& settings) {
  settings.global_parameters_synchronized = false;
  settings.current_channels_synchronized = false;
}

}  // namespace tarvik
