#pragma once

#include <QIcon>
#include <QString>

namespace ChatIcon {

// The name under which the icon is installed in the hicolor theme (packaging/icons), and the
// desktop entry's name.
inline const QString kThemeName = QStringLiteral("tavrik-chat");

// The client's own icon for its windows, its tray icon and its notifications: two speech bubbles
// on a blue disc, so that it is never taken for the server's green tile. With `unread` a red dot
// in the corner says that lines wait.
QIcon programIcon(bool unread = false);

}  // namespace ChatIcon
