/*
 * Fills the common result dialog with the extremes table: channels and results are moved into the
 * table, which is handed to the base together with the margins, size and text function.
 */
#include "gui/archive/3ExtrenumResultDlg.h"

#include "core/processing/DialogUnits.h"
#include "core/processing/ThreeExtremesTable.h"

namespace tarvik {

C3ExtrenumResultDlg::C3ExtrenumResultDlg(std::vector<int> channels, std::vector<SChannelExtremes> result,
                                         const CLocalization& localization, QWidget* parent)
    : CProcessingResultDlg(
          std::make_unique<CThreeExtremesTable>(std::move(channels), std::move(result), localization),
          {"threeExtremesResultDlg", QMargins(2, 2, 8, 8), k3ExtrenumResultDlgWidth, k3ExtrenumResultDlgHeight,
           &ThreeExtremesResultTexts},
          localization, parent) {}

}  // namespace tarvik
