#pragma once

#include <vector>

#include "gui/archive/ProcessingResultDlg.h"

namespace tarvik {

struct SRangeChannelResult;
class CSelectByRangeTable;

// The lines in which a chosen channel's value lies in the warning or failure
// range: their time, and per channel that has such a value anywhere, the
// value and the range it lies in.
class CSelectByRangeResultDlg : public CProcessingResultDlg {
  Q_OBJECT

 public:
  // `result`: one entry per channel of `channels`, in list order (taken over).
  CSelectByRangeResultDlg(std::vector<int> channels, std::vector<SRangeChannelResult> result,
                          const CLocalization& localization, QWidget* parent = nullptr);

  // Shows the dialog modally. With nothing in a range it only says so in a
  // message box and ends as if OK had closed it.
  int RunModal();

 private:
  const CSelectByRangeTable& Table() const;
};

}  // namespace tarvik
