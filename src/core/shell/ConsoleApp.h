#pragma once

#include <string>
#include <vector>

namespace tarvik {

// The whole console run for the arguments after the program name: settings,
// language, command line, checks. Returns the exit status.
int RunConsoleApp(const std::vector<std::string>& args);

// Reads settings.cfg into the shared record and activates its language, as
// the start of both the window and the console run does.
void LoadStartupSettings();

// Releases the shared objects in their order.
void ReleaseSharedObjects();

}  // namespace tarvik
