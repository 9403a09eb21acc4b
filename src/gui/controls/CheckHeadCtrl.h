#pragma once

#include <QHeaderView>
#include <map>

namespace tarvik {

// A horizontal header whose chosen items show a check box in front of their
// text. A click on such an item toggles its box and reports the new state.
class CCheckHeadCtrl : public QHeaderView {
  Q_OBJECT

 public:
  explicit CCheckHeadCtrl(QWidget* parent = nullptr);

  // Shows a check box on the item of `column`, ticked or empty.
  void SetCheckBox(int column, bool ticked);
  void RemoveCheckBox(int column);
  bool HasCheckBox(int column) const { return m_boxes.count(column) != 0; }
  bool IsTicked(int column) const;

 signals:
  // The operator clicked the box of `column`; `ticked` is its new state.
  void checkToggled(int column, bool ticked);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  void OnSectionClicked(int logicalIndex);
  QPixmap BoxImage(bool ticked) const;

  std::map<int, bool> m_boxes;  // column -> ticked
};

}  // namespace tarvik
