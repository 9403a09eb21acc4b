/*
 * Paints the toolbar images and the application icon with QPainter, so no image files are loaded.
 * The painters work in a square of 16 by 16 units; Draw and ApplicationIcon scale that square to
 * transparent pixmaps of several sizes and gather them in a QIcon. Compound pictures are built
 * from the bottom up, the device or page first and the arrow or mark over it, so the order of
 * calls matters. Nothing is cached: each request paints its icon anew.
 */
#include "gui/shell/ToolbarImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tarvik {

namespace {

// Images are drawn at twice their size as well, so that they stay sharp on
// screens that scale.
using TPainter = void (*)(QPainter&);

QIcon Draw(TPainter paint) {
  QIcon icon;
  for (int scale : {1, 2}) {
    QPixmap pixmap(16 * scale, 16 * scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    paint(p);
    p.end();
    // Set after painting, because QPainter applies the pixmap's ratio itself: with 2 set earlier,
    // the scale above would double again and 16 units would cover 64 pixels of a 32-pixel pixmap.
    // Set here, the 32-pixel pixmap simply counts as 16 units wide.
    pixmap.setDevicePixelRatio(scale);
    icon.addPixmap(pixmap);
  }
  return icon;
}

const QColor kDevice(70, 90, 110);
// Blue marks data read from the device, orange data written to it or to a file.
const QColor kArrowIn(30, 110, 200);
const QColor kArrowOut(200, 110, 20);

// The logger: a small box with a display.
void DrawDevice(QPainter& p) {
  p.setPen(QPen(kDevice, 1));
  p.setBrush(QColor(225, 230, 235));
  p.drawRoundedRect(QRectF(1.5, 8.5, 13, 6), 1.5, 1.5);
  p.setBrush(QColor(120, 200, 140));
  p.drawRect(QRectF(3.5, 10.5, 6, 2));
}

// Both directions fill the height from 0.5 to 8, just above the device's top edge at 8.5. The tip
// is at 0.5 when up and at 8 when down.
void DrawArrow(QPainter& p, bool up, const QColor& colour) {
  QPainterPath path;
  if (up) {
    path.moveTo(8, 0.5);
    path.lineTo(13, 5.5);
    path.lineTo(10, 5.5);
    path.lineTo(10, 8);
    path.lineTo(6, 8);
    path.lineTo(6, 5.5);
    path.lineTo(3, 5.5);
  } else {
    path.moveTo(8, 8);
    path.lineTo(13, 3);
    path.lineTo(10, 3);
    path.lineTo(10, 0.5);
    path.lineTo(6, 0.5);
    path.lineTo(6, 3);
    path.lineTo(3, 3);
  }
  path.closeSubpath();
  p.setPen(QPen(colour.darker(140), 0.8));
  p.setBrush(colour);
  p.drawPath(path);
}

void DrawReadAll(QPainter& p) {
  DrawDevice(p);
  DrawArrow(p, false, kArrowIn);
}

void DrawSaveAll(QPainter& p) {
  DrawDevice(p);
  DrawArrow(p, true, kArrowOut);
}

void DrawSaveChanged(QPainter& p) {
  DrawDevice(p);
  DrawArrow(p, true, kArrowOut);
  // A pencil mark: only what was edited.
  p.setPen(QPen(QColor(200, 30, 30), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(11.5, 12.5), QPointF(15, 9));
}

void DrawPage(QPainter& p) {
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(Qt::white);
  QPainterPath page;
  page.moveTo(2.5, 1.5);
  page.lineTo(9.5, 1.5);
  page.lineTo(12.5, 4.5);
  page.lineTo(12.5, 14.5);
  page.lineTo(2.5, 14.5);
  page.closeSubpath();
  p.drawPath(page);
  p.setPen(QPen(QColor(160, 160, 160), 1));
  for (double y : {6.5, 8.5, 10.5}) p.drawLine(QPointF(4.5, y), QPointF(10.5, y));
}

void DrawSaveToFile(QPainter& p) {
  DrawPage(p);
  p.setPen(QPen(kArrowOut.darker(140), 0.8));
  p.setBrush(kArrowOut);
  // The badge covers the page's lower right corner, so it has to follow DrawPage.
  p.drawEllipse(QRectF(9.5, 9.5, 6, 6));
  p.setPen(QPen(Qt::white, 1.4));
  p.drawLine(QPointF(12.5, 11), QPointF(12.5, 14));
  p.drawLine(QPointF(11, 12.5), QPointF(12.5, 14));
  p.drawLine(QPointF(14, 12.5), QPointF(12.5, 14));
}

void DrawReadFromFile(QPainter& p) {
  p.setPen(QPen(QColor(150, 110, 20), 1));
  p.setBrush(QColor(240, 200, 90));
  QPainterPath folder;
  folder.moveTo(1.5, 3.5);
  folder.lineTo(6, 3.5);
  folder.lineTo(7.5, 5);
  folder.lineTo(14.5, 5);
  folder.lineTo(14.5, 13.5);
  folder.lineTo(1.5, 13.5);
  folder.closeSubpath();
  p.drawPath(folder);
  // The lighter front starts at 7 and hides the lower part of the folder, leaving its back and tab
  // visible from 3.5 to 7.
  p.setBrush(QColor(250, 220, 120));
  p.drawRect(QRectF(1.5, 7, 13, 6.5));
}

void DrawStarted(QPainter& p) {
  // The link runs; the button stops it.
  p.setPen(QPen(QColor(20, 120, 40), 1));
  p.setBrush(QColor(60, 180, 80));
  QPainterPath play;
  play.moveTo(4, 2);
  play.lineTo(13.5, 8);
  play.lineTo(4, 14);
  play.closeSubpath();
  p.drawPath(play);
}

void DrawStopped(QPainter& p) {
  p.setPen(QPen(QColor(150, 30, 30), 1));
  p.setBrush(QColor(210, 60, 60));
  p.drawRoundedRect(QRectF(3, 3, 10, 10), 1.5, 1.5);
}

void DrawLamp(QPainter& p, const QColor& colour) {
  // The gradient's centre lies up and left of the lamp's centre at (8, 8), which gives an
  // off-centre highlight.
  QRadialGradient glow(QPointF(6.5, 6), 7);
  glow.setColorAt(0, colour.lighter(170));
  glow.setColorAt(1, colour);
  p.setPen(QPen(colour.darker(160), 1));
  p.setBrush(glow);
  p.drawEllipse(QRectF(2, 2, 12, 12));
}

void DrawLinkDown(QPainter& p) { DrawLamp(p, QColor(200, 40, 40)); }
void DrawLinkUp(QPainter& p) { DrawLamp(p, QColor(40, 170, 60)); }

void DrawApplication(QPainter& p) {
  p.setPen(QPen(kDevice, 1));
  p.setBrush(QColor(40, 80, 130));
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2.5, 2.5);
  p.setPen(QPen(QColor(120, 230, 150), 1.4));
  p.drawPolyline(QPolygonF({QPointF(2.5, 11), QPointF(5.5, 7), QPointF(8, 9.5), QPointF(10.5, 4), QPointF(13.5, 6.5)}));
}

}  // namespace

QIcon ToolbarImage(EToolbarImage image) {
  // The enum value is the index, so this order must match EToolbarImage, and a new image needs its
  // painter at the same position.
  static constexpr TPainter kPainters[] = {DrawReadAll,      DrawSaveAll, DrawSaveChanged, DrawSaveToFile, DrawReadFromFile,
                                           DrawStarted,      DrawStopped, DrawLinkDown,    DrawLinkUp};
  return Draw(kPainters[static_cast<int>(image)]);
}

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 16 units to the full pixmap: size 48 gives a factor of 3.
    p.scale(size / 16.0, size / 16.0);
    DrawApplication(p);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace tarvik
