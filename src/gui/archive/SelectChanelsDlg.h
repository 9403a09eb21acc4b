#pragma once

#include <QDialog>
#include <vector>

class QPushButton;
class QTableWidget;

namespace tarvik {

class CLocalization;

// Choosing the channels of a processing command: the 64 archive channels
// with check boxes, none ticked at first, "Выбрать все" and "Снять все".
// OK gives the ticked channels, in ascending order (possibly none).
class CSelectChanelsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CSelectChanelsDlg(const CLocalization& localization, QWidget* parent = nullptr);

  // The channel indexes (0 to 63) ticked when OK closed the dialog.
  const std::vector<int>& Channels() const { return m_channels; }

  void Relabel();
  QTableWidget* List() const { return m_list; }

 public slots:
  void accept() override;

 private:
  void TickAll(bool ticked);
  std::vector<bool> Ticks() const;

  const CLocalization& m_localization;
  QTableWidget* m_list = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_selectAll = nullptr;
  QPushButton* m_selectNone = nullptr;
  std::vector<int> m_channels;
};

}  // namespace tarvik
