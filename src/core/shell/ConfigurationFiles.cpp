/*
 * Saving and loading both borrow the shared settings record: its values are cloned, the panels or
 * a file fill it, the result is written or shown, and the clone is put back. Loading also passes
 * the values through the field limits. It ends by clearing the record's synchronized flags.
 */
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

std::optional<std::vector<SLimitedValue>> LoadSettingsFileWithinLimits(SAppSettings& settings,
                                                                      const std::filesystem::path& file) {
  CSettingsFileNumbers numbers;
  // After a failed read no limits are applied, and restoring the record is left to the caller.
  if (!ReadSettingsFile(settings, file, &numbers)) return std::nullopt;
  return ApplyFieldLimits(settings, numbers);
}

bool LoadConfigurationFile(SAppSettings& settings, const std::filesystem::path& file,
                           const std::function<void()>& showPanels, const std::function<void()>& markChanged,
                           std::vector<SLimitedValue>* limited) {
  const auto clone = CloneSettings(settings);
  auto changed = LoadSettingsFileWithinLimits(settings, file);
  if (!changed) {
    RestoreSettings(settings, *clone);
    return false;
  }
  // Filled before the panels are shown, so `showPanels` can already use the list.
  if (limited) *limited = std::move(*changed);
  if (showPanels) showPanels();
  RestoreSettings(settings, *clone);
  // Follows the restore, so that the values put back cannot overwrite the cleared flags.
  MarkLoadedBlocksChanged(settings);
  if (markChanged) markChanged();
  return true;
}

void MarkLoadedBlocksChanged(SAppSettings& settings) {
  settings.global_parameters_synchronized = false;
  settings.current_channels_synchronized = false;
}

}  // namespace tarvik
