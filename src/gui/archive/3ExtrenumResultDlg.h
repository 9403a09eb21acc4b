#pragma once

#include <vector>

#include "gui/archive/ProcessingResultDlg.h"

namespace tarvik {

struct SChannelExtremes;

// The three largest and three smallest values of each chosen channel, with
// their times: two columns per channel under its name, the first row naming
// them, then one row per pair.
class C3ExtrenumResultDlg : public CProcessingResultDlg {
  Q_OBJECT

 public:
  // `result`: one entry per channel of `channels`, in list order; the dialog
  // keeps copies of both.
  C3ExtrenumResultDlg(std::vector<int> channels, std::vector<SChannelExtremes> result,
                      const CLocalization& localization, QWidget* parent = nullptr);
};

}  // namespace tarvik
