#pragma once

#include <string_view>

namespace tarvik {

// Creates a folder with all its missing parents. White space at both ends is
// ignored; a relative path is taken from the current folder; an empty one
// fails. True when the whole path exists as a folder afterwards.
bool CreateFolderWithParents(std::string_view path);

}  // namespace tarvik
