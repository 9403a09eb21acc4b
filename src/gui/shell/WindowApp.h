#pragma once

namespace tarvik {

class CTarvikConfiguratorApp;

// The window run on the application's shared objects (their settings and
// language already loaded): Qt application, main window, its event loop.
int RunWindowApp(CTarvikConfiguratorApp& app, int argc, char* argv[]);

}  // namespace tarvik
