#pragma once

#include <string>
#include <vector>

namespace tarvik {

class CTarvikConfiguratorApp;

// The whole console run for the arguments after the program name, on the
// application's shared objects (their settings and language already loaded):
// command line, checks, synchronization. Returns the exit status.
int RunConsoleApp(CTarvikConfiguratorApp& app, const std::vector<std::string>& args);

}  // namespace tarvik
