#pragma once

#include <algorithm>
#include <vector>

namespace tarvik {

// Hears which rows of a configuration table's state changed, so that a view
// of the state shows them again: a run of neighbouring rows (first to last,
// both included), or every row. A changed row may show other texts, check
// boxes and colours in any of its cells.
class ITableRowsListener {
 public:
  virtual void RowsChanged(int first, int last) = 0;
  virtual void AllRowsChanged() = 0;

 protected:
  ITableRowsListener() = default;
  ~ITableRowsListener() = default;
  ITableRowsListener(const ITableRowsListener&) = default;
  ITableRowsListener& operator=(const ITableRowsListener&) = default;
};

// The one listener of a table state (none: nobody hears), and the reports the
// state makes to it.
class CTableRowsReporter {
 public:
  void SetListener(ITableRowsListener* listener) { m_listener = listener; }
  ITableRowsListener* Listener() const { return m_listener; }

  void Row(int row) const {
    if (m_listener) m_listener->RowsChanged(row, row);
  }
  void All() const {
    if (m_listener) m_listener->AllRowsChanged();
  }
  // Rows in any order, repeats allowed: each reported once, ascending, runs
  // of neighbours as one report.
  void Rows(std::vector<int> rows) const {
    if (!m_listener || rows.empty()) return;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::size_t first = 0;
    for (std::size_t i = 1; i <= rows.size(); ++i) {
      if (i == rows.size() || rows[i] != rows[i - 1] + 1) {
        m_listener->RowsChanged(rows[first], rows[i - 1]);
        first = i;
      }
    }
  }

 private:
  ITableRowsListener* m_listener = nullptr;
};

}  // namespace tarvik
