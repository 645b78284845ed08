#include "ui/WindowFocus.h"

#include "desktop/WindowActivation.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// ICCCM's WM_HINTS: flags, input, initial_state, …; the flag that initial_state counts, and the
// state of a window mapped minimised.
constexpr std::uint32_t kStateHint = 1U << 1;
constexpr std::uint32_t kIconicState = 3;
constexpr std::uint32_t kHintsWords = 9;

// Marks the next mapping of an unmapped X11 window as minimised.
void markIconic(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintsWords);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    std::array<std::uint32_t, kHintsWords> hints{};
    if (reply && reply->format == 32) {
        const auto words = std::min<std::size_t>(
            kHintsWords, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4);
        std::memcpy(hints.data(), xcb_get_property_value(reply.get()), words * 4);
    }
    hints[0] |= kStateHint;
    hints[2] = kIconicState;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS,
                        XCB_ATOM_WM_HINTS, 32, kHintsWords, hints.data());
}

// The X11 connection of the xcb platform; null on any other (the offscreen one may offer the
// interface without a connection).
xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const bool xcb = QGuiApplication::platformName() == QStringLiteral("xcb");
    return xcb && x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

// Qt hands a state to the window manager only as it changes, and a window that the window manager
// minimised itself before it was hidden is minimised for Qt already: its next mapping would be a
// normal one, focused. On X11 it is marked afresh; elsewhere Qt's request is all there is.
void showMinimised(QWidget& window) {
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    xcb_connection_t* connection = x11Connection();
    if (connection != nullptr && window.windowHandle() != nullptr &&
        window.windowHandle()->handle() != nullptr) {
        markIconic(connection, static_cast<xcb_window_t>(window.winId()));
    }
    window.show();
}

bool programInFront() {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return QGuiApplication::focusWindow() != nullptr;
    }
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
