#include "core/filemanager/PanelFolder.h"

#include <filesystem>
#include <system_error>

namespace tarvik {

namespace {

// The folder rule on either kind of path: a last component ".." is taken
// away with the component before it, whose name is remembered; the result
// ends with `separator` and is at least the root, `separator` alone.
SPanelFolder PanelFolder(std::string path, char separator) {
  SPanelFolder result;
  const bool up = path == ".." || (path.size() > 2 && path.ends_with("..") && path[path.size() - 3] == separator);
  if (up) {
    path.resize(path.size() - 2);
    while (!path.empty() && path.back() == separator) path.pop_back();
    const std::size_t cut = path.rfind(separator);
    const std::size_t start = cut == std::string::npos ? 0 : cut + 1;
    result.selectName = path.substr(start);
    path.resize(start);
  }
  if (path.empty() || path.back() != separator) path += separator;
  result.folder = std::move(path);
  return result;
}

}  // namespace

SPanelFolder LocalPanelFolder(std::string_view path) {
  std::string absolute(path);
  if (absolute.empty() || absolute.front() != '/') {
    std::error_code ec;
    std::filesystem::path made = std::filesystem::absolute(std::filesystem::path(absolute), ec);
    // "." and "a/./b" read as the folder they name; a last ".." stays, so
    // that going up still selects the folder it came from.
    if (!ec && made.filename() != "..") made = made.lexically_normal();
    if (!ec) absolute = made.string();
  }
  return PanelFolder(std::move(absolute), '/');
}

SPanelFolder CardPanelFolder(std::string_view path) {
  std::string folder(path);
  if (!folder.empty() && folder.front() != '\\') folder.insert(folder.begin(), '\\');
  return PanelFolder(std::move(folder), '\\');
}

}  // namespace tarvik
