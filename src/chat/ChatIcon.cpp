/*
 * Paints the chat program's icon from plain shapes in a square of 16 by 16 units and offers it at
 * sizes 16, 32 and 48 along with its theme name.
 */
#include "chat/ChatIcon.h"

#include "desktop/NamedIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ChatIcon {

namespace {

const QColor kDisc(0x1f, 0x5f, 0xb4);
const QColor kBackBubble(0xa9, 0xd1, 0xff);

void drawIcon(QPainter& painter, bool unread) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDisc);
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));

    QPainterPath back;
    back.addEllipse(QRectF(6, 3, 7.5, 5.5));
    back.moveTo(11.5, 7.5);
    back.lineTo(12.5, 10);
    back.lineTo(9.5, 8);
    painter.setBrush(kBackBubble);
    painter.drawPath(back);

    QPainterPath front;
    front.addEllipse(QRectF(2.5, 5.5, 8, 6));
    front.moveTo(4.5, 10.5);
    front.lineTo(3.5, 13.5);
    front.lineTo(7, 11);
    painter.setBrush(Qt::white);
    // Merges the bubble and its tail into one outline; with the default odd-even filling, their
    // overlap would stay unpainted.
    painter.drawPath(front.simplified());

    if (unread) {
        painter.setBrush(QColor(0xd9, 0x2b, 0x2b));
        painter.setPen(QPen(Qt::white, 0.8));
        // Painted last, over the disc. With half the pen's width the dot reaches 10.5 + 4.8 + 0.4
        // = 15.7, just inside the square.
        painter.drawEllipse(QRectF(10.5, 0.8, 4.8, 4.8));
    }
}

}  // namespace

QIcon programIcon(bool unread) {
    const auto draw = [unread](QPainter& painter) { drawIcon(painter, unread); };
    return namedIcon(kThemeName,
                     {drawnOnGrid(16, draw), drawnOnGrid(32, draw), drawnOnGrid(48, draw)});
}

}  // namespace ChatIcon
