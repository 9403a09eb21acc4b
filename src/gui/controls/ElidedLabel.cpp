/*
 * Draws each row of a text on one line, cut to the space the label has. Changes of the text, the
 * fitter, the size, the font or the style lead to Refit, which leaves the cut rows in m_shown for
 * paintEvent. QLabel keeps the whole text, which the size hint measures and CopyText copies.
 */
#include "gui/controls/ElidedLabel.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <utility>

namespace tarvik {

CElidedLabel::CElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), m_mode(mode) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  // Even an empty text splits into one empty row, so m_shown holds a row from the start.
  Refit();
}

void CElidedLabel::setText(const QString& text) {
  QLabel::setText(text);
  Refit();
  // The size hint follows the whole text, so the layout has to ask for it again.
  updateGeometry();
}

void CElidedLabel::clear() { setText(QString()); }

void CElidedLabel::SetCopyText(const QString& name) {
  // The action is made once; a later call only renames it.
  if (!m_copy) {
    m_copy = new QAction(this);
    m_copy->setObjectName("copyTextAction");
    connect(m_copy, &QAction::triggered, this, &CElidedLabel::CopyText);
    addAction(m_copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
  }
  m_copy->setText(name);
}

void CElidedLabel::CopyText() const { QGuiApplication::clipboard()->setText(text()); }

void CElidedLabel::SetFitter(Fitter fitter) {
  m_fitter = std::move(fitter);
  Refit();
}

// The margin lies inside the contents rectangle on both sides: 100 pixels with a margin of 3 leave
// 94. A label narrower than its margins gives 0.
int CElidedLabel::TextWidth() const { return std::max(0, contentsRect().width() - 2 * margin()); }

void CElidedLabel::Refit() {
  const QStringList rows = Rows();
  const int width = TextWidth();
  const QFontMetrics metrics = fontMetrics();
  if (m_fitter) {
    m_shown = m_fitter(rows, width, metrics);
  } else {
    m_shown.clear();
    for (const QString& row : rows) m_shown << metrics.elidedText(row, m_mode, width);
  }
  // Whole lists are compared, so a fitter that drops or joins rows counts as cutting too.
  m_elided = m_shown != rows;
  setToolTip(m_elided ? text() : QString());
  update();
}

QSize CElidedLabel::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  const QStringList rows = Rows();
  int width = 0;
  for (const QString& row : rows) width = std::max(width, metrics.horizontalAdvance(row));
  const QMargins frame = contentsMargins();
  return {width + frame.left() + frame.right() + 2 * margin(),
          metrics.lineSpacing() * static_cast<int>(rows.size()) + frame.top() + frame.bottom() + 2 * margin()};
}

QSize CElidedLabel::minimumSizeHint() const {
  // As narrow as an ellipsis: the layout may give it any width.
  const QMargins frame = contentsMargins();
  return {fontMetrics().horizontalAdvance(QChar(0x2026)) + frame.left() + frame.right() + 2 * margin(),
          sizeHint().height()};
}

bool CElidedLabel::event(QEvent* event) {
  const bool handled = QLabel::event(event);
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
      Refit();
      break;
    default:
      break;
  }
  return handled;
}

void CElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Refit();
}

void CElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  const int m = margin();
  const QRect area = contentsRect().marginsRemoved(QMargins(m, m, m, m));
  const int line = fontMetrics().lineSpacing();
  const int height = line * static_cast<int>(m_shown.size());
  const Qt::Alignment align = alignment();
  int top = area.top();
  if (align & Qt::AlignVCenter) {
    // Negative when the rows are taller than the area; they then stick out equally above and
    // below.
    top += (area.height() - height) / 2;
  } else if (align & Qt::AlignBottom) {
    // QRect::bottom() is the last pixel inside, hence the + 1: in an area from 0 with a height of
    // 40, one row of 16 starts at 24.
    top = area.bottom() + 1 - height;
  }
  const int flags = static_cast<int>((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter) | Qt::TextSingleLine;
  for (const QString& row : m_shown) {
    style()->drawItemText(&painter, QRect(area.left(), top, area.width(), line), flags, palette(), isEnabled(), row,
                          foregroundRole());
    top += line;
  }
}

}  // namespace tarvik
