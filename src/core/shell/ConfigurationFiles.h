#pragma once

#include <filesystem>
#include <functional>

namespace tarvik {

struct SAppSettings;

// Saves the settings to a configuration file (File menu, Ctrl+S): the record
// is cloned, `storePanels` lets every panel store its values into it, the
// record is written to `path`, and the clone is put back, so that the
// settings stay as they were (with the link-started flags set, as every
// clone has them). True when the file was written.
bool SaveConfigurationFile(SAppSettings& settings, const std::filesystem::path& path,
                           const std::function<void()>& storePanels);

// Loads a configuration file (File menu, Ctrl+O): the record is cloned, the
// file is read into it (members the file lacks keep their values),
// `showLoaded` lets every panel show the record's values, then the clone is
// put back and the loaded blocks are marked as changed
// (MarkLoadedBlocksChanged). The panels keep showing the file's values
// against the stored copies. True when the file was read.
bool LoadConfigurationFile(SAppSettings& settings, const std::filesystem::path& path,
                           const std::function<void()>& showLoaded);

// After a load the global parameters and the current inputs no longer count
// as matching the logger, so that their panels show every field as changed
// and "Применить измененные" writes the global parameters even where the
// file's values equal the stored ones. The channels' flags stay: the channel
// table marks its rows as changed itself, and a channel whose stored copy is
// the logger's keeps scaling its live value with it.
void MarkLoadedBlocksChanged(SAppSettings& settings);

}  // namespace tarvik
