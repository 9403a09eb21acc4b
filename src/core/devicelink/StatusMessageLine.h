#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/devicelink/ModbusError.h"
#include "core/devicelink/ModemStatus.h"

namespace tarvik {

class CLocalization;

// The status pane's message line: the text of the last exchange's result,
// kept on screen long enough to be read. A text shows at once and holds the
// line for 7.5 s; an empty text (a success) clears the line only once that
// time has passed, so an error stays visible for at least 7.5 s even when a
// good exchange follows at once. The window passes the time in (a steady
// clock) and needs no timer of its own.
class CStatusMessageLine {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kHoldTime{7500};

  // The result of an exchange: the code's text followed, for modem statuses
  // 1 to 4, by ", " (when the code has a text) and the modem's text. Returns
  // the text the line shows from now on, or nothing when it stays as it is.
  std::optional<std::string> OnResult(const CLocalization& localization, ModbusError code, ModemStatus modem,
                                      Clock::time_point now);
  // The same for a text already made.
  std::optional<std::string> OnText(std::string text, Clock::time_point now);
  // The link was stopped: the line is empty (the state line too).
  void Clear() { m_text.clear(); }

  const std::string& Text() const { return m_text; }
  // Whether an empty text would clear the line at `now`.
  bool MayClear(Clock::time_point now) const;

 private:
  std::string m_text;
  std::optional<Clock::time_point> m_shownAt;
};

}  // namespace tarvik
