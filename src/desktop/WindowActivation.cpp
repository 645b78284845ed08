/*
 * Chooses, for each request to raise a window, between Qt's own requestActivate() and a direct
 * xdg-activation request on the window's Wayland surface. activateOnceShown() parks a window not
 * yet exposed until eventFilter() sees its exposure, then goes through activate() as well. bind()
 * does its set-up once, on first use, and must have succeeded before activateShown() or newToken()
 * use m_activation. The listeners run only inside the round trips on m_queue and write straight to
 * the pointer or string registered with them.
 */
#include "desktop/WindowActivation.h"

#include "xdg-activation-v1-client-protocol.h"

#include <qpa/qplatformnativeinterface.h>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <wayland-client.h>

#include <cstring>

namespace {

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/) {
    auto** activation = static_cast<xdg_activation_v1**>(data);
    // The first match is kept. Binding version 1 works with whatever higher version is announced.
    if (*activation == nullptr && std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
        *activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
    }
}

// libwayland calls through the listener table, so this entry must exist even though a removal
// changes nothing here.
void onGlobalRemoved(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener{onGlobal, onGlobalRemoved};

void onTokenDone(void* data, xdg_activation_token_v1* /*request*/, const char* token) {
    *static_cast<QString*>(data) = QString::fromUtf8(token);
}

const xdg_activation_token_v1_listener kTokenListener{onTokenDone};

}  // namespace

WindowActivation::WindowActivation(QObject* parent) : QObject(parent) {}

WindowActivation::~WindowActivation() {
    if (m_activation != nullptr) {
        xdg_activation_v1_destroy(m_activation);
    }
    if (m_registry != nullptr) {
        wl_registry_destroy(m_registry);
    }
    // The queue goes last, as the objects above are attached to it. The display belongs to Qt and
    // stays open.
    if (m_queue != nullptr) {
        wl_event_queue_destroy(m_queue);
    }
}

void WindowActivation::activate(QWindow& window, const QString& token) {
    // While the program has the focus, Qt asks for a token that carries the person's last input.
    if (!bind() || (token.isEmpty() && QGuiApplication::focusWindow() != nullptr)) {
        window.requestActivate();
        return;
    }
    activateShown(window, token);
}

void WindowActivation::activateOnceShown(QWindow& window, const QString& token) {
    if (window.isExposed() || !bind()) {
        activate(window, token);
        return;
    }
    // One window waits at a time: a later call replaces the earlier window and its token.
    if (m_waiting != nullptr) {
        m_waiting->removeEventFilter(this);
    }
    m_waiting = &window;
    m_waitingToken = token;
    window.installEventFilter(this);
}

// Qt paints the window while its first exposure is delivered: the request goes out after that.
bool WindowActivation::eventFilter(QObject* watched, QEvent* event) {
    // Expose events also arrive when a window stops being exposed, hence the second check.
    if (watched == m_waiting && event->type() == QEvent::Expose && m_waiting->isExposed()) {
        m_waiting->removeEventFilter(this);
        // The window pointer and token are copied, because the members may change before the timer
        // fires; the copied QPointer turns null if the window is deleted first.
        QTimer::singleShot(0, this, [this, window = m_waiting, token = m_waitingToken] {
            if (window != nullptr && window->isVisible() && !window->isActive()) {
                activate(*window, token);
            }
        });
        m_waiting = nullptr;
    }
    return false;
}

void WindowActivation::activateShown(QWindow& window, const QString& token) {
    auto* surface = static_cast<wl_surface*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", &window));
    const QString used = token.isEmpty() && surface != nullptr ? newToken(surface) : token;
    if (surface == nullptr || used.isEmpty()) {
        // Reached without a surface or when the compositor's answer was empty; 0 keeps the alert
        // until the window becomes active.
        window.alert(0);
        return;
    }
    xdg_activation_v1_activate(m_activation, used.toUtf8().constData(), surface);
    // No reply is awaited, so the buffered request is pushed out here.
    wl_display_flush(m_display);
}

// The protocol's objects live on a queue of their own, so that Qt's dispatching never sees them.
bool WindowActivation::bind() {
    if (m_tried) {
        return m_activation != nullptr;
    }
    // Set before the checks, so a failure is remembered and later calls return false at once.
    m_tried = true;
    if (!QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
        return false;
    }
    m_display = static_cast<wl_display*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
    if (m_display == nullptr) {
        return false;
    }
    m_queue = wl_display_create_queue(m_display);
    // The wrapper lets the registry start out on m_queue without moving Qt's own display object to
    // it.
    auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(m_display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), m_queue);
    m_registry = wl_display_get_registry(display);
    wl_proxy_wrapper_destroy(display);
    wl_registry_add_listener(m_registry, &kRegistryListener, &m_activation);
    // The globals are announced before this round trip ends, so onGlobal() has filled m_activation
    // by then, or it stays null.
    wl_display_roundtrip_queue(m_display, m_queue);
    return m_activation != nullptr;
}

// A token without an input serial: the program asks in its own name, not in the person's.
// Compositors answer the commit at once, so one round trip brings it.
QString WindowActivation::newToken(wl_surface* surface) {
    QString token;
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(m_activation);
    xdg_activation_token_v1_add_listener(request, &kTokenListener, &token);
    xdg_activation_token_v1_set_surface(request, surface);
    xdg_activation_token_v1_set_app_id(request,
                                       QGuiApplication::desktopFileName().toUtf8().constData());
    xdg_activation_token_v1_commit(request);
    wl_display_roundtrip_queue(m_display, m_queue);
    // Destroyed before `token` goes out of scope, since the listener holds its address.
    xdg_activation_token_v1_destroy(request);
    return token;
}
