#include "ui/ProgramIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ProgramIcon {

namespace {

// Drawn on a 16-unit grid, so that both sizes show the same picture.
QPixmap drawIcon(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 16.0, side / 16.0);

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
    painter.drawPath(bubble.united(tail));

    painter.setBrush(QColor(0x1b, 0x7a, 0x4b));
    for (const double x : {5.25, 8.0, 10.75}) {
        painter.drawEllipse(QPointF(x, 6.75), 1.1, 1.1);
    }
    return pixmap;
}

// The drawn pictures under the name of the installed theme icon: panels that draw theme icons
// find it by the name, the others take the pictures.
class NamedPixmapEngine : public QIconEngine {
public:
    explicit NamedPixmapEngine(const QIcon& pixmaps) : m_pixmaps(pixmaps) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        m_pixmaps.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_pixmaps.actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_pixmaps.pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return m_pixmaps.pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return m_pixmaps.availableSizes(mode, state);
    }
    QString iconName() override { return kThemeName; }
    bool isNull() override { return m_pixmaps.isNull(); }
    QIconEngine* clone() const override { return new NamedPixmapEngine(m_pixmaps); }

private:
    QIcon m_pixmaps;
};

}  // namespace

QIcon programIcon() {
    QIcon pixmaps;
    pixmaps.addPixmap(drawIcon(16));
    pixmaps.addPixmap(drawIcon(32));
    return QIcon(new NamedPixmapEngine(pixmaps));
}

}  // namespace ProgramIcon
