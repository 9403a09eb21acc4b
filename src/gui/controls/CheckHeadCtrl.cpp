/*
 * Draws check boxes in chosen header sections and toggles them on a click. One map from logical
 * column to ticked state drives both: a column without an entry is painted and clicked as a plain
 * header. Changes made through the setters only repaint, while a click also emits checkToggled.
 */
#include "gui/controls/CheckHeadCtrl.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <algorithm>

namespace tarvik {

CCheckHeadCtrl::CCheckHeadCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setObjectName("checkHeader");
  // A QHeaderView created directly is not clickable by default, and sectionClicked would then not
  // be emitted.
  setSectionsClickable(true);
  connect(this, &QHeaderView::sectionClicked, this, &CCheckHeadCtrl::OnSectionClicked);
}

// Adds a box or changes an existing one without emitting checkToggled, so an owner can set it from
// a handler of that signal without a loop.
void CCheckHeadCtrl::SetCheckBox(int column, bool ticked) {
  if (column < 0) return;
  m_boxes[column] = ticked;
  viewport()->update();
}

void CCheckHeadCtrl::RemoveCheckBox(int column) {
  m_boxes.erase(column);
  viewport()->update();
}

bool CCheckHeadCtrl::IsTicked(int column) const {
  const auto it = m_boxes.find(column);
  return it != m_boxes.end() && it->second;
}

// A click anywhere in the section counts, not just on the box. The new state is stored before the
// signal, so IsTicked already agrees with it in a handler.
void CCheckHeadCtrl::OnSectionClicked(int logicalIndex) {
  const auto it = m_boxes.find(logicalIndex);
  if (it == m_boxes.end()) return;
  it->second = !it->second;
  viewport()->update();
  emit checkToggled(logicalIndex, it->second);
}

QPixmap CCheckHeadCtrl::BoxImage(bool ticked) const {
  QStyleOptionButton box;
  box.initFrom(this);
  const int width = style()->pixelMetric(QStyle::PM_IndicatorWidth, &box, this);
  const int height = style()->pixelMetric(QStyle::PM_IndicatorHeight, &box, this);
  const qreal ratio = devicePixelRatioF();
  // The pixmap is sized in device pixels and the drawing below stays in logical ones: a 13 by 13
  // box at ratio 2 gets 26 by 26 pixels and stays sharp.
  QPixmap image(QSize(width, height) * ratio);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  box.rect = QRect(0, 0, width, height);
  // Replaces the state that initFrom took from the header, so focus or hover on the header does
  // not show in the box.
  box.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
  QPainter painter(&image);
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
  return image;
}

void CCheckHeadCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  QStyleOptionHeader option;
  initStyleOption(&option);
  initStyleOptionForIndex(&option, logicalIndex);
  option.rect = rect;
  // The width left for the title, less a margin on both sides: 100 wide with margins of 4 leaves
  // 92.
  int room = rect.width() - 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
  const auto it = m_boxes.find(logicalIndex);
  if (it != m_boxes.end()) {
    option.icon = QIcon(BoxImage(it->second));
    option.iconAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    room -= BoxImage(it->second).width() + style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
  }
  // A title wider than its column ends in "…" and keeps its beginning.
  const QString elided = option.fontMetrics.elidedText(option.text, Qt::ElideRight, std::max(room, 0));
  if (elided != option.text) {
    option.text = elided;
    option.textAlignment = (option.textAlignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
  }
  // Patterned brushes are aligned to the section's corner while it is drawn; the painter is shared
  // with other sections, so its origin is put back.
  const QPointF origin = painter->brushOrigin();
  painter->setBrushOrigin(rect.topLeft());
  style()->drawControl(QStyle::CE_Header, &option, painter, this);
  painter->setBrushOrigin(origin);
}

}  // namespace tarvik
