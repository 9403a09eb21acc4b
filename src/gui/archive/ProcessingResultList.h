#pragma once

#include <QFrame>
#include <memory>

class QTableView;

namespace tarvik {

class CLockableHeader;
class IProcessingResultTable;

// The list of a processing result dialog: a title strip of channel names
// over a list without a header of its own, whose first row holds the column
// titles. The strip's items span the columns they name and follow the list
// when it scrolls sideways. The cells are read from the table as the list
// paints them.
class CProcessingResultList : public QFrame {
  Q_OBJECT

 public:
  explicit CProcessingResultList(std::unique_ptr<IProcessingResultTable> table, QWidget* parent = nullptr);
  ~CProcessingResultList() override;

  QTableView* View() const { return m_view; }
  CLockableHeader* Strip() const { return m_strip; }
  const IProcessingResultTable& Table() const { return *m_table; }

  // The cell's text as the list shows it (empty outside the list).
  QString CellText(int row, int column) const;

 private:
  std::unique_ptr<IProcessingResultTable> m_table;
  CLockableHeader* m_strip = nullptr;
  QTableView* m_view = nullptr;
};

}  // namespace tarvik
