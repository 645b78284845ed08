/*
 * Opens the menu at once, or holds the request until the application stops being active or the
 * timer runs out, whichever comes first. Both ways end in popupNow, which uses the last point
 * asked for.
 */
#include "ui/SettledPopup.h"

#include <QGuiApplication>
#include <QMenu>
#include <QWindow>

SettledPopup::SettledPopup(QMenu& menu) : QObject(&menu), m_menu(menu) {
    m_settling.setSingleShot(true);
    connect(&m_settling, &QTimer::timeout, this, &SettledPopup::popupNow);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (m_settling.isActive() && state != Qt::ApplicationActive) {
                    popupNow();
                }
            });
}

// A hidden window that still counts as focused is the sign of the deactivation to come.
void SettledPopup::popup(const QPoint& at) {
    m_at = at;
    const QWindow* focused = QGuiApplication::focusWindow();
    if (focused != nullptr && !focused->isVisible() &&
        QGuiApplication::applicationState() == Qt::ApplicationActive) {
        m_settling.start(kSettleMs);
        return;
    }
    popupNow();
}

void SettledPopup::popupNow() {
    // Ends the wait when the deactivation came first; otherwise the timer would pop the menu up
    // again.
    m_settling.stop();
    m_menu.popup(m_at);
}
