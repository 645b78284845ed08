#pragma once

// What the program's own widgets are to a screen reader where Qt's defaults say too little: the
// main window a frame and the settings window a dialog (both plain fillers to Qt), the tab
// strip's current page selected. Installed before the first window's
// controls are made: Qt keeps the first interface it makes for an object.
namespace AccessibleRoles {

void install();

}  // namespace AccessibleRoles
