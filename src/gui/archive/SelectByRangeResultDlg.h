#pragma once

#include <QDialog>
#include <vector>

class QPushButton;

namespace tarvik {

class CLocalization;
struct SRangeChannelResult;
class CProcessingResultList;
class CSelectByRangeTable;

// The lines in which a chosen channel's value lies in the warning or failure
// range: their time, and per channel that has such a value anywhere, the
// value and the range it lies in.
class CSelectByRangeResultDlg : public QDialog {
  Q_OBJECT

 public:
  // `result`: one entry per channel of `channels`, in list order (taken over).
  CSelectByRangeResultDlg(std::vector<int> channels, std::vector<SRangeChannelResult> result,
                          const CLocalization& localization, QWidget* parent = nullptr);

  // Shows the dialog modally. With nothing in a range it only says so in a
  // message box and ends as if OK had closed it.
  int RunModal();

  void Relabel();
  CProcessingResultList* List() const { return m_list; }

 private:
  const CSelectByRangeTable& Table() const;

  const CLocalization& m_localization;
  CProcessingResultList* m_list = nullptr;
  QPushButton* m_ok = nullptr;
};

}  // namespace tarvik
