#pragma once

namespace tarvik {

// What another piece of device work is about to do while a synchronization
// may be running: it decides whether the run is cancelled (and resumed once
// that work has ended). The file manager's numbers.
enum class EInterruptLevel : int {
  // Deleting on the card: cancels a run in any phase.
  kDelete = 0,
  // Listing a card folder: cancels a run that is not yet copying.
  kCardListing = 1,
  // Copying from the card: cancels a run in any phase.
  kCopy = 2,
  // Any other work that needs the logger to itself: cancels a run in any
  // phase.
  kExclusive = 3,
};

}  // namespace tarvik
