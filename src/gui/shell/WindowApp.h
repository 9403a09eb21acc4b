#pragma once

namespace tarvik {

// The window run: Qt application, settings, main window, its event loop.
int RunWindowApp(int argc, char* argv[]);

}  // namespace tarvik
