#pragma once

#include <filesystem>
#include <string_view>

namespace tarvik {

// Writes `data` to a temporary file in the folder of `path`, flushes it to the
// disk and renames it over `path`. Either the whole new content is there
// afterwards, or the previous file is untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data);

}  // namespace tarvik
