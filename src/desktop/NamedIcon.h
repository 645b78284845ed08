#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;

// A program's drawn pictures under the name of its installed theme icon: panels that draw theme
// icons (a StatusNotifierItem host, a notification daemon) find it by the name, the others take
// the pictures.
QIcon namedIcon(const QString& themeName, const QList<QPixmap>& pictures);

// A picture `side` pixels square, transparent, that `draw` paints on a 16-unit grid with
// antialiasing, so that every size shows the same picture.
QPixmap drawnOnGrid(int side, const std::function<void(QPainter&)>& draw);
