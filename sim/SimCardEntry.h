#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tarvik {

// One entry of a card folder as the logger sends it.
struct SSimCardEntry {
  std::string name;  // UTF-8
  bool directory = false;
  std::uint32_t size = 0;
  std::filesystem::file_time_type modified{};
};

}  // namespace tarvik
