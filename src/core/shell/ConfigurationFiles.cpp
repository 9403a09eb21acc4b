#include "core/shell/ConfigurationFiles.h"

#include "core/base/AppSettings.h"

namespace tarvik {

bool SaveConfigurationFile(SAppSettings& settings, const std::filesystem::path& file,
                           const std::function<void()>& storePanels) {
  const auto clone = CloneSettings(settings);
  if (storePanels) storePanels();
  const bool written = WriteSettingsFile(settings, file);
  RestoreSettings(settings, *clone);
  return written;
}

bool LoadConfigurationFile(SAppSettings& settings, const std::filesystem::path& file,
                           const std::function<void()>& showPanels, const std::function<void()>& markChanged) {
  const auto clone = CloneSettings(settings);
  if (!ReadSettingsFile(settings, file)) {
    RestoreSettings(settings, *clone);
    return false;
  }
  if (showPanels) showPanels();
  RestoreSettings(settings, *clone);
  MarkLoadedBlocksChanged(settings);
  if (markChanged) markChanged();
  return true;
}

void MarkLoadedBlocksChanged(SAppSettings& settings) {
  settings.global_parameters_synchronized = false;
  settings.current_channels_synchronized = false;
}

}  // namespace tarvik
