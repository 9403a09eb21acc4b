#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/config/TableRowsListener.h"

namespace tarvik::test {

// What a table state reported to its listener, in order: "all", a row ("7")
// or a run of rows ("4-5").
using Reports = std::vector<std::string>;

class CRowsRecorder : public ITableRowsListener {
 public:
  void RowsChanged(int first, int last) override {
    m_reports.push_back(first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last));
  }
  void AllRowsChanged() override { m_reports.emplace_back("all"); }

  // The reports that `change` made.
  Reports During(const std::function<void()>& change) {
    m_reports.clear();
    change();
    return std::exchange(m_reports, {});
  }

 private:
  Reports m_reports;
};

}  // namespace tarvik::test
