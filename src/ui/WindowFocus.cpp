/*
 * Brings a window to the front, leaving the focus alone while a modal widget is open.
 */
#include "ui/WindowFocus.h"

#include <QApplication>
#include <QWidget>

namespace WindowFocus {

void request(QWidget& window) {
    if (QApplication::activeModalWidget() != nullptr) {
        return;
    }
    window.activateWindow();
}

bool cannotTellMinimised() {
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

void bringUp(QWidget& window) {
    if (cannotTellMinimised() && window.isVisible() && !window.isActiveWindow()) {
        // Without this, show() below would find the window already visible and not map it again.
        window.hide();
    }
    // Clears only the minimised flag, so a maximised window stays maximised.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    request(window);
}

}  // namespace WindowFocus
