/*
 * Shows a small tooltip-like window at a field and takes it away again. ShowMessage fills the
 * labels, sizes and places the window, then starts the timer. While the window is visible it
 * filters the events of the whole application, so a key or mouse press anywhere hides it, as does
 * the timer. Showing and hiding install and remove that filter, whichever way the balloon goes.
 */
#include "gui/controls/BalloonTip.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace tarvik {

// The field is the parent and so owns the balloon, but the ToolTip flag makes it a window of its
// own that the field's borders do not clip.
CBalloonTip::CBalloonTip(QWidget* field)
    : QFrame(field, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_field(field) {
  setObjectName("balloonTip");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  QPalette colours = palette();
  // The background fill uses the Window role and the labels WindowText, so the tooltip colours are
  // copied into those roles.
  colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
  setPalette(colours);

  m_icon = new QLabel(this);
  m_icon->setObjectName("balloonIcon");
  const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(size, size));
  m_title = new QLabel(this);
  m_title->setObjectName("balloonTitle");
  QFont bold = m_title->font();
  bold.setBold(true);
  m_title->setFont(bold);
  m_text = new QLabel(this);
  m_text->setObjectName("balloonText");
  m_text->setWordWrap(true);
  m_text->setMaximumWidth(400);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->addWidget(m_icon, 0, 0, Qt::AlignTop);
  layout->addWidget(m_title, 0, 1);
  layout->addWidget(m_text, 1, 1);

  m_timer = new QTimer(this);
  m_timer->setObjectName("balloonTimer");
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
}

void CBalloonTip::ShowMessage(const QString& title, const QString& text, std::chrono::milliseconds timeout) {
  m_title->setText(title);
  m_text->setText(text);
  // A short message stays on one line; a long one wraps at the maximum width.
  m_text->setMinimumWidth(std::min(m_text->fontMetrics().horizontalAdvance(text) + 2, m_text->maximumWidth()));
  // The size must be settled before placing, since the position below depends on width() and
  // height().
  adjustSize();
  // Below the field, a little in from its left edge, kept on the screen.
  QPoint place = m_field->mapToGlobal(QPoint(std::min(m_field->width() / 4, 24), m_field->height()));
  if (const QScreen* screen = m_field->screen()) {
    const QRect area = screen->availableGeometry();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when the balloon is wider than the screen. With an area from 0 to 1919 and a width
    // of 300, x is at most 1619.
    place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - width())));
    // Without room below, the balloon's bottom edge goes to the field's top edge.
    if (place.y() + height() > area.bottom()) place.setY(m_field->mapToGlobal(QPoint(0, 0)).y() - height());
  }
  move(place);
  show();
  raise();
  // Starting a running timer restarts it, so a repeated message gets its full time.
  m_timer->start(timeout);
}

QString CBalloonTip::Title() const { return m_title->text(); }

QString CBalloonTip::Text() const { return m_text->text(); }

void CBalloonTip::showEvent(QShowEvent* event) {
  qApp->installEventFilter(this);
  QFrame::showEvent(event);
}

void CBalloonTip::hideEvent(QHideEvent* event) {
  qApp->removeEventFilter(this);
  m_timer->stop();
  QFrame::hideEvent(event);
}

// Hides on a press but passes the event on, so the same key or click still reaches its target.
bool CBalloonTip::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      hide();
      break;
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace tarvik
