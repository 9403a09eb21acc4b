#pragma once

#include <ctime>

#include "core/devicelink/TarvikDateTime.h"

namespace tarvik {

// The rules of the clock controls on the archiving parameters page: a date
// picker and a time picker, the box that shows the logger's running clock in
// them, and the buttons that set the logger's clock.

// The PC's local time at `moment` as the logger's clock record.
STarvikDateTime LocalDateTime(std::time_t moment);
// The PC's local time now (what "synchronise with the PC" writes).
STarvikDateTime LocalDateTimeNow();

// The date of the date picker with the time of the time picker: what
// "write date and time" writes.
STarvikDateTime PickedDateTime(const STarvikDateTime& date, const STarvikDateTime& time);

// While the running clock is shown the pickers and both write buttons are
// disabled.
constexpr bool ClockControlsEnabled(bool clockShown) { return !clockShown; }

// Whether the clock request is queued on this tick of the second timer: the
// running clock is shown, device polling is active and the program is not
// busy.
constexpr bool ClockRequestDue(bool clockShown, bool pollingActive, bool busy) {
  return clockShown && pollingActive && !busy;
}

}  // namespace tarvik
