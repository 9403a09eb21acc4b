#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// The folder a panel lists for a path it is asked to open, and the row to
// select in it: going up ("<folder>/..") selects the folder we came from.
struct SPanelFolder {
  std::string folder;      // ends with the separator
  std::string selectName;  // the folder we came up from; empty: the first row
};

// A local folder: "/" separated, made absolute from the current folder,
// ending with "/". Going up from "/" stays there.
SPanelFolder LocalPanelFolder(std::string_view path);

// A card folder: "\" separated, empty for the card's root "\", ending with
// "\" ("\Архив\.." gives "\" and selects "Архив").
SPanelFolder CardPanelFolder(std::string_view path);

}  // namespace tarvik
