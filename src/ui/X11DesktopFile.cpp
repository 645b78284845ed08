/*
 * Writes the entry name as a property onto the program's X11 windows. The constructor looks up
 * both atoms once, then filters the application's events, so that a window is marked when its
 * native surface is created. Without an X11 connection no filter is installed.
 */
#include "ui/X11DesktopFile.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.constData());
    // The caller owns the reply. A failed request gives null, which free() accepts, and the atom
    // stays XCB_ATOM_NONE, which makes mark() do nothing.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

X11DesktopFile::X11DesktopFile(QString entryName, QObject* parent)
    : QObject(parent), m_entryName(entryName.toUtf8()) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return;
    }
    m_property = internAtom(connection, QByteArrayLiteral("_KDE_NET_WM_DESKTOP_FILE"));
    m_utf8String = internAtom(connection, QByteArrayLiteral("UTF8_STRING"));
    qGuiApp->installEventFilter(this);
}

bool X11DesktopFile::eventFilter(QObject* watched, QEvent* event) {
    // A recreated surface is a new X11 window without the property, so every creation marks again,
    // not just the first.
    if (event->type() == QEvent::PlatformSurface && watched->isWindowType() &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
        mark(static_cast<QWindow*>(watched)->winId());
    }
    return false;
}

void X11DesktopFile::mark(quintptr window) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || m_property == XCB_ATOM_NONE || m_utf8String == XCB_ATOM_NONE) {
        return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        m_property, m_utf8String, 8, static_cast<std::uint32_t>(m_entryName.size()),
                        m_entryName.constData());
    // xcb only queues the request; the flush sends it now.
    xcb_flush(connection);
}
