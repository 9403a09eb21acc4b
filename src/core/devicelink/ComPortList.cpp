/*
 * Lists serial ports by reading two directories, and supplies the name comparison both listings
 * are sorted with. Kernel names are gathered and filtered first, by-id names are gathered
 * separately, and each group is sorted before the two are joined. No state is kept between calls,
 * so the result reflects the directories at that moment.
 */
#include "core/devicelink/ComPortList.h"

#include <algorithm>
#include <fstream>

namespace tarvik {

bool NaturalLess(std::string_view a, std::string_view b) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::size_t ei = i;
      std::size_t ej = j;
      while (ei < a.size() && isDigit(a[ei])) ++ei;
      while (ej < b.size() && isDigit(b[ej])) ++ej;
      // Compare the values without leading zeros: first by length, then by digits.
      std::string_view da = a.substr(i, ei - i);
      std::string_view db = b.substr(j, ej - j);
      while (da.size() > 1 && da[0] == '0') da.remove_prefix(1);
      while (db.size() > 1 && db[0] == '0') db.remove_prefix(1);
      // Without leading zeros the longer run is the larger number, so nothing is converted and
      // nothing can overflow: "007" against "10" becomes "7" against "10", one digit against two.
      if (da.size() != db.size()) return da.size() < db.size();
      if (da != db) return da < db;
      i = ei;
      j = ej;
      continue;
    }
    const unsigned char ca = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(a[i])));
    const unsigned char cb = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(b[j])));
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  // At least one name is used up here, and the one with text left sorts later. Names that differ
  // only in case or leading zeros fall through to the plain comparison, which puts "ttyS01" before
  // "ttyS1".
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  return a < b;
}

std::vector<std::string> EnumerateComPorts(const std::filesystem::path& sysClassTty, const std::filesystem::path& dev) {
  std::vector<std::string> ports;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(sysClassTty, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const auto& entry = it->path();
    // Only terminals backed by a device are serial ports (not consoles or
    // virtual terminals).
    if (!std::filesystem::exists(entry / "device", ec)) continue;
    // The 8250 driver lists every possible ttyS; "type" 0 means no UART.
    std::ifstream type(entry / "type");
    // When the file is missing or holds no number, the extraction fails and the port is kept.
    int kind = -1;
    if (type >> kind && kind == 0) continue;
    ports.push_back(entry.filename().string());
  }
  std::sort(ports.begin(), ports.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });

  std::vector<std::string> stable;
  const auto byId = dev / "serial" / "by-id";
  // The constructor sets ec anew, so an error left by the first listing does not stop this one.
  for (auto it = std::filesystem::directory_iterator(byId, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    stable.push_back("serial/by-id/" + it->path().filename().string());
  }
  std::sort(stable.begin(), stable.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
  ports.insert(ports.end(), stable.begin(), stable.end());
  return ports;
}

}  // namespace tarvik
