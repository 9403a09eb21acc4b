#pragma once

#include <QDialog>
#include <vector>

class QPushButton;

namespace tarvik {

class CLocalization;
struct SChannelExtremes;
class CProcessingResultList;

// The three largest and three smallest values of each chosen channel, with
// their times: two columns per channel under its name, the first row naming
// them, then one row per pair.
class C3ExtrenumResultDlg : public QDialog {
  Q_OBJECT

 public:
  // `result`: one entry per channel of `channels`, in list order; the dialog
  // keeps copies of both.
  C3ExtrenumResultDlg(std::vector<int> channels, std::vector<SChannelExtremes> result,
                      const CLocalization& localization, QWidget* parent = nullptr);

  void Relabel();
  CProcessingResultList* List() const { return m_list; }

 private:
  const CLocalization& m_localization;
  CProcessingResultList* m_list = nullptr;
  QPushButton* m_ok = nullptr;
};

}  // namespace tarvik
