#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tarvik {

// The faults of the file service switched on for a request.
struct SSimCardFaults {
  // A listing never ends: past its last entry the logger repeats that entry.
  bool repeatLastEntry = false;
  // Files read this many bytes (0xEE) longer than their listed size.
  std::uint32_t readBeyond = 0;
  // Entry names are sent without their terminator.
  bool unterminated = false;
  // Past the end of a listing the logger names these folders in turn, round
  // and round; such a folder lists like an empty one. Empty: off.
  std::vector<std::string> cycleFolders;
  // Files (by their name in the card folder) whose reads end after so many
  // bytes, while their listing still gives their whole size: the card gave
  // out inside them.
  std::map<std::string, std::uint32_t> cutFiles;
};

}  // namespace tarvik
