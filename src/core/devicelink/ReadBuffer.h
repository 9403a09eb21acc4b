#pragma once

#include <cstdint>
#include <vector>

namespace tarvik {

// The data part of a device answer, copied out of the master's answer buffer.
struct SReadBuffer {
  std::vector<std::uint8_t> data;

  std::size_t size() const { return data.size(); }
  bool empty() const { return data.empty(); }
};

}  // namespace tarvik
