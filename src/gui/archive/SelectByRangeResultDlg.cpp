/*
 * Shows a select by range table in the common result dialog, or a message in its place when the
 * table is empty. The constructor hands the table to the base class, and RunModal() reaches it
 * again through Table() to choose between the two.
 */
#include "gui/archive/SelectByRangeResultDlg.h"

#include <QMessageBox>

#include "core/processing/DialogUnits.h"
#include "core/processing/ProcessingTexts.h"
#include "core/processing/SelectByRangeTable.h"
#include "gui/archive/ProcessingResultList.h"

namespace tarvik {

CSelectByRangeResultDlg::CSelectByRangeResultDlg(std::vector<int> channels, std::vector<SRangeChannelResult> result,
                                                 const CLocalization& localization, QWidget* parent)
    : CProcessingResultDlg(
          std::make_unique<CSelectByRangeTable>(std::move(channels), std::move(result), localization),
          {"selectByRangeResultDlg", QMargins(10, 2, 10, 8), kSelectByRangeResultDlgWidth,
           kSelectByRangeResultDlgHeight, &SelectByRangeResultTexts},
          localization, parent) {}

// The cast holds because the constructor gives the base a CSelectByRangeTable.
const CSelectByRangeTable& CSelectByRangeResultDlg::Table() const {
  return static_cast<const CSelectByRangeTable&>(List()->Table());
}

int CSelectByRangeResultDlg::RunModal() {
  if (Table().IsEmpty()) {
    const SProcessingMessage message = NoValuesWithinRangeMessage(m_localization);
    // The box belongs to the parent window, since this dialog itself is not shown in this case.
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(message.caption), QString::fromStdString(message.text),
                    QMessageBox::Ok, parentWidget());
    box.setObjectName("noValuesWithinRangeBox");
    box.exec();
    return QDialog::Accepted;
  }
  return exec();
}

}  // namespace tarvik
