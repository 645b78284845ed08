#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

// A program's drawn pictures under the name of its installed theme icon: panels that draw theme
// icons (a StatusNotifierItem host, a notification daemon) find it by the name, the others take
// the pictures.
QIcon namedIcon(const QString& themeName, const QList<QPixmap>& pictures);
