#pragma once

#include <cstddef>
#include <random>
#include <string>

// The same bytes for the same seed on every machine: contents of card files
// that a copy must reproduce exactly. `Container` is std::string or a vector
// of bytes.
template <typename Container = std::string>
Container RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Container bytes(size, 0);
  for (auto& b : bytes) b = static_cast<typename Container::value_type>(random() & 0xFF);
  return bytes;
}
