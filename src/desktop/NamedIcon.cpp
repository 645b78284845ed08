/*
 * Wraps drawn pixmaps in an icon engine that reports a theme name but paints, measures and tests
 * for null from the pixmaps alone.
 */
#include "desktop/NamedIcon.h"

#include <QIconEngine>
#include <QPainter>

namespace {

class NamedPixmapEngine : public QIconEngine {
public:
    NamedPixmapEngine(QString name, const QIcon& pixmaps)
        : m_name(std::move(name)), m_pixmaps(pixmaps) {}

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
    QString iconName() override { return m_name; }
    bool isNull() override { return m_pixmaps.isNull(); }
    // Qt clones the engine when a shared QIcon is about to change; the inner QIcon is shared, so
    // no pixels are copied.
    QIconEngine* clone() const override { return new NamedPixmapEngine(m_name, m_pixmaps); }

private:
    QString m_name;
    QIcon m_pixmaps;
};

}  // namespace

QIcon namedIcon(const QString& themeName, const QList<QPixmap>& pictures) {
    QIcon pixmaps;
    for (const QPixmap& picture : pictures) {
        pixmaps.addPixmap(picture);
    }
    // The QIcon owns the engine and deletes it. With no pictures the icon is null, though it still
    // carries its name.
    return QIcon(new NamedPixmapEngine(themeName, pixmaps));
}

QPixmap drawnOnGrid(int side, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(side, side);
    // A new QPixmap starts with undefined pixels.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dividing by 16.0 keeps fractions: side 24 scales by 1.5, so grid point 8 lands on pixel 12,
    // the middle.
    painter.scale(side / 16.0, side / 16.0);
    draw(painter);
    return pixmap;
}
