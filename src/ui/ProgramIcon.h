#pragma once

#include <QIcon>
#include <QString>

namespace ProgramIcon {

// The name under which the icon is installed in the hicolor theme (packaging/icons).
inline const QString kThemeName = QStringLiteral("tavrik-server");

// The program's own icon, shared by every window, box and the tray: a speech bubble on a green
// tile, drawn at 16 and 32 pixels, named `kThemeName`.
QIcon programIcon();

}  // namespace ProgramIcon
