#pragma once

#include <string_view>

namespace tarvik {

// Where a copy run from the console prints: the one sink of its lines (files
// skipped, listings cut, each file's percentage) and of the switch of the
// live percentage that the console's main thread prints while a file
// transfers. Called on the copy's worker.
class ICopyConsole {
 public:
  virtual ~ICopyConsole() = default;
  // A line, or the start of one (a file's name and percentage followed by as
  // many backspaces as the percentage has characters).
  virtual void Write(std::string_view text) = 0;
  // A file transfer starts, right after its first percentage was written.
  // Must not block.
  virtual void PercentageOn() {}
  // The transfer has ended; the final percentage is written after this
  // returns. May wait until the live percentage printed elsewhere has
  // stopped, so that none is printed over the final one.
  virtual void PercentageOff() {}
};

}  // namespace tarvik
