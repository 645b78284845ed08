#pragma once

#include <QIcon>

namespace ProgramIcon {

// The program's own icon, shared by the main window and the tray: a speech bubble on a green
// tile, drawn at 16 and 32 pixels.
QIcon programIcon();

}  // namespace ProgramIcon
