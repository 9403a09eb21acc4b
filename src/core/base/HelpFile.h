#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarvik {

// The folders that may hold the help document, in the order they are tried:
// "help" beside the program (a build, or a program copied with its files),
// the installed data folder found from the program's place
// (<prefix>/bin/tarvik and <prefix>/share/tarvik/help, whatever prefix the
// package chose), and the data folder the build was configured for.
std::vector<std::filesystem::path> HelpFolders();

// The help document to open for the active language (a language file's name,
// empty for the built-in texts). The built-in language's document is
// TARVIK_HELP_FILE ("Tarvik.html"); another language's has the language's
// name before the extension ("Tarvik.English.html"). The first folder that
// holds either gives the language's own document when it has one, else the
// built-in language's. When no folder holds one, the built-in language's
// document in the last folder: opening it then fails as for a missing file.
std::filesystem::path FindHelpFile(const std::vector<std::filesystem::path>& folders, const std::string& language);

}  // namespace tarvik
