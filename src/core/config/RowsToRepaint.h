#pragma once

#include <algorithm>
#include <vector>

namespace tarvik {

// What a configuration table must repaint after a change of its state: every
// row, or the listed rows (ascending, each once), or nothing. A repainted row
// takes its texts, images and colours again.
struct SRowsToRepaint {
  bool all = false;
  std::vector<int> rows;

  static SRowsToRepaint All() { return {true, {}}; }
  static SRowsToRepaint Row(int row) { return {false, {row}}; }

  bool Empty() const { return !all && rows.empty(); }
  bool Contains(int row) const { return all || std::binary_search(rows.begin(), rows.end(), row); }
  void Add(int row) {
    const auto at = std::lower_bound(rows.begin(), rows.end(), row);
    if (at == rows.end() || *at != row) rows.insert(at, row);
  }

  friend bool operator==(const SRowsToRepaint&, const SRowsToRepaint&) = default;
};

}  // namespace tarvik
