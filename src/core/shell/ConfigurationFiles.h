#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "core/config/LoadedSettingsLimits.h"

namespace tarvik {

struct SAppSettings;

// Configuration files are the settings record in its XML format, saved and
// loaded by the operator. Both leave the shared record as it was: it keeps
// what was last read from or written to the logger. Window's thread.

// The panels store what they show into the record (`storePanels`), the record
// is written to `file`, and the record gets its values back. False when the
// file could not be written.
bool SaveConfigurationFile(SAppSettings& settings, const std::filesystem::path& file,
                           const std::function<void()>& storePanels);

// Reads a settings file into the record (members missing in it keep their
// values) and brings every value within the limits its field applies when
// typed (ApplyFieldLimits), so that nothing a field could not hold reaches
// the pages or the logger. The values it changed, in the order of the file;
// none when the file could not be read as settings. The start of the
// program reads settings.cfg so, and so does loading a configuration file.
std::optional<std::vector<SLimitedValue>> LoadSettingsFileWithinLimits(SAppSettings& settings,
                                                                      const std::filesystem::path& file);

// `file` is read into the record within the fields' limits
// (LoadSettingsFileWithinLimits; `limited` receives the values it changed),
// the panels show it (`showPanels`), the record gets its values back and the
// loaded blocks are marked as differing from the logger (the record's flags
// by MarkLoadedBlocksChanged, the panels' colours by `markChanged`), so that
// writing the changed ones sends them. False, with nothing shown or marked,
// when the file could not be read as settings.
bool LoadConfigurationFile(SAppSettings& settings, const std::filesystem::path& file,
                           const std::function<void()>& showPanels, const std::function<void()>& markChanged,
                           std::vector<SLimitedValue>* limited = nullptr);

// The global parameters and the current inputs count as not matching the
// logger. The channels keep their flags: their table marks its rows itself,
// and a channel's stored copy (its decimal position for the live values)
// is still the logger's.
void MarkLoadedBlocksChanged(SAppSettings& settings);

}  // namespace tarvik
