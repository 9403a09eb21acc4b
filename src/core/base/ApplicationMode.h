#pragma once

#include <cstdint>

namespace tarvik {

// Whether the program runs its window or the console synchronization; kept
// in memory only.
enum class EApplicationMode : std::int32_t {
  kWindow = 0,
  kConsole = 1,
};

constexpr std::int32_t ToInt(EApplicationMode mode) { return static_cast<std::int32_t>(mode); }

}  // namespace tarvik
