/*
 * Draws the program's icon once per size from a single set of coordinates and joins the pictures
 * into one named icon.
 */
#include "ui/ProgramIcon.h"

#include "desktop/NamedIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ProgramIcon {

namespace {

void drawIcon(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1b, 0x7a, 0x4b));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);

    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2.5, 3, 11, 7.5), 2.5, 2.5);
    QPainterPath tail;
    tail.moveTo(4.5, 9.5);
    tail.lineTo(4, 13.5);
    tail.lineTo(8, 9.5);
    tail.closeSubpath();
    painter.setBrush(Qt::white);
    // United, since the two shapes overlap between y 9.5 and 10.5 and the path's default odd-even
    // fill would leave a hole there.
    painter.drawPath(bubble.united(tail));

    painter.setBrush(QColor(0x1b, 0x7a, 0x4b));
    // Three dots 2.75 apart, centred in the bubble: 6.75 is 3 plus half of 7.5.
    for (const double x : {5.25, 8.0, 10.75}) {
        painter.drawEllipse(QPointF(x, 6.75), 1.1, 1.1);
    }
}

}  // namespace

QIcon programIcon() {
    // Panels at a high scale ask for up to 64 pixels; each size is drawn rather than scaled.
    QList<QPixmap> pictures;
    for (const int side : {16, 20, 22, 24, 32, 48, 64}) {
        pictures << drawnOnGrid(side, drawIcon);
    }
    return namedIcon(kThemeName, pictures);
}

}  // namespace ProgramIcon
