#pragma once

#include <string>

namespace tarvik {

// Dials the logger's modem once the port is configured for a modem link.
// The console run implements it by running the modem connect operation on
// its own thread, without a stop event; the main window implements it by
// stopping the background queue, showing the dial dialog with that
// operation, and putting the polling flag back from its saved copy when the
// dialog has closed. Called on the thread that sets the link up.
class IModemDialer {
 public:
  virtual ~IModemDialer() = default;
  // True when the modem connected.
  virtual bool Dial(const std::string& phone) = 0;
};

}  // namespace tarvik
