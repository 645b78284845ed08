#include "ui/WindowFocus.h"

#include "desktop/WindowActivation.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace WindowFocus {

void request(QWidget& window, WindowActivation& activation, const QString& token, bool justShown) {
    if (QApplication::activeModalWidget() != nullptr || window.windowHandle() == nullptr) {
        return;
    }
    if (justShown) {
        activation.activateOnceShown(*window.windowHandle(), token);
    } else {
        activation.activate(*window.windowHandle(), token);
    }
}

bool cannotTellMinimised() {
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

namespace {

// The window manager's active window, 0 when none is; nullopt where it keeps no such record.
std::optional<xcb_window_t> activeX11Window(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 1, 18, "_NET_ACTIVE_WINDOW");
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->type != XCB_ATOM_WINDOW ||
        xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
}

}  // namespace

bool programInFront() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return QGuiApplication::focusWindow() != nullptr;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::optional<xcb_window_t> active = activeX11Window(connection, screen->root);
    if (!active) {
        return QGuiApplication::focusWindow() != nullptr;
    }
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->handle() != nullptr && window->winId() == *active) {
            return true;
        }
    }
    return false;
}

void bringUp(QWidget& window, WindowActivation& activation, const QString& token) {
    if (token.isEmpty() && cannotTellMinimised() && window.isVisible() &&
        !window.isActiveWindow()) {
        window.hide();
    }
    const bool justShown = !window.isVisible();
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    request(window, activation, token, justShown);
}

}  // namespace WindowFocus
