#pragma once

#include <QIcon>
#include <QString>

namespace ProgramIcon {

// The name under which the icon is installed in the hicolor theme (packaging/icons).
inline const QString kThemeName = QStringLiteral("tavrik-server");

// The program's own icon, shared by every window, box and the tray: a speech bubble on a green
// tile, drawn at every size from 16 to 64 pixels a panel asks for, named `kThemeName`.
QIcon programIcon();

}  // namespace ProgramIcon
