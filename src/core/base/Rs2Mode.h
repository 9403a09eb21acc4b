#pragma once

#include <cstdint>

namespace tarvik {

// The logger's RS2 mode (the settings' `mode`, the global parameters' field):
// which archive channel protocols it offers. The numbers are those of the
// settings file and of the register; they convert to them silently.
enum ERs2Mode : std::int32_t {
  kRs2Master = 0,
  kRs2Spy = 1,
  kRs2Slave = 2,
};

}  // namespace tarvik
