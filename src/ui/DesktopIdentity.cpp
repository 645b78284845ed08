#include "ui/DesktopIdentity.h"

#include "ui/ProgramIcon.h"
#include "ui/X11DesktopFile.h"

#include <QApplication>

namespace DesktopIdentity {

void apply() {
    // A StatusNotifierItem panel titles the item with the application's name. The display name
    // stays unset: Qt would append it to every window title that does not end with it.
    QCoreApplication::setApplicationName(QStringLiteral("Tavrik Server Edition 1.06"));
    // The Wayland app id, and the desktop entry by which a desktop finds the installed icon. On
    // X11 WM_CLASS holds the program's file name and the application's name, the latter named
    // as the entry's StartupWMClass; a property of each window names the entry itself.
    QGuiApplication::setDesktopFileName(ProgramIcon::kThemeName);
    new X11DesktopFile(ProgramIcon::kThemeName, qApp);
    // Every window and box without an icon of its own carries the program's, also a box that
    // comes up on its own while the main window is hidden.
    QApplication::setWindowIcon(ProgramIcon::programIcon());
}

}  // namespace DesktopIdentity
