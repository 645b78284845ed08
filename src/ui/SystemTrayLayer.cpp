#include "ui/SystemTrayLayer.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

bool statusNotifierHostRegistered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kWatcherService)) {
        return false;
    }
    QDBusInterface watcher(kWatcherService, kWatcherPath, kWatcherService, bus);
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

}  // namespace

SystemTrayLayer::Kind SystemTrayLayer::detectKind() {
    if (statusNotifierHostRegistered()) {
        return Kind::StatusNotifierItem;
    }
    return QSystemTrayIcon::isSystemTrayAvailable() ? Kind::XEmbed : Kind::None;
}

SystemTrayLayer::SystemTrayLayer(Kind kind, QObject* parent)
    : TrayLayer(parent), m_kind(kind), m_icon(this) {
    connect(&m_icon, &QSystemTrayIcon::activated, this, &SystemTrayLayer::onActivated);
    // Given before the icon shows: a panel reads the item's menu when the item appears. On an
    // XEmbed tray Qt would pop a menu up itself on every right click, so it gets none there.
    if (m_kind == Kind::StatusNotifierItem) {
        m_icon.setContextMenu(&m_panelMenu);
    }
    if (m_kind == Kind::XEmbed) {
        qApp->installEventFilter(this);
    }
}

// An XEmbed icon is a window of the program's own, and a box that is modal for the program would
// block its clicks too: the icon would look dead while a box is open. It stands with the box
// instead: a window whose transient parent is the modal window is not blocked by it. For a
// window already embedded this is only Qt's bookkeeping; the window system is not told. (Qt's
// tray window is found by its class name; should that change, the e2e test's right click over an
// open box fails.)
bool SystemTrayLayer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowBlocked && watched->inherits("QSystemTrayIconSys")) {
        QWindow* icon = static_cast<QWidget*>(watched)->windowHandle();
        if (icon != nullptr && QGuiApplication::modalWindow() != nullptr) {
            icon->setTransientParent(QGuiApplication::modalWindow());
        }
    }
    return false;
}

void SystemTrayLayer::add(const QIcon& icon, const QString& tip) {
    if (m_added) {
        return;
    }
    m_added = true;
    if (!isAvailable()) {
        std::fputs(qPrintable(tr("tavrik-server: this desktop has no notification area (tray); "
                                 "the window minimises instead of hiding in it.\n")),
                   stderr);
    }
    m_icon.setIcon(icon);
    m_icon.setToolTip(tip);
    m_icon.show();
}

void SystemTrayLayer::remove() {
    m_icon.hide();
}

bool SystemTrayLayer::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool SystemTrayLayer::panelDrawsMenu() const {
    return m_kind == Kind::StatusNotifierItem;
}

// The items stay the offered menu's own, so that a choice in the panel triggers them.
void SystemTrayLayer::offerMenu(QMenu* menu) {
    if (!panelDrawsMenu() || menu == m_offered) {
        return;
    }
    m_offered = menu;
    for (QAction* item : m_panelMenu.actions()) {
        m_panelMenu.removeAction(item);
    }
    if (menu != nullptr) {
        m_panelMenu.addActions(menu->actions());
    }
}

// The icon's double-click: on an XEmbed tray the double-click itself, where the single click
// before it means nothing; on a StatusNotifierItem panel its activation, a single click. The
// middle button means nothing on either.
void SystemTrayLayer::onActivated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick:
            emit mouseMessage(kLeftDoubleClick, QCursor::pos());
            break;
        case QSystemTrayIcon::Trigger:
            if (m_kind == Kind::StatusNotifierItem) {
                emit mouseMessage(kLeftDoubleClick, QCursor::pos());
            }
            break;
        case QSystemTrayIcon::Context:
            emit mouseMessage(kRightButtonDown, QCursor::pos());
            break;
        default:
            break;
    }
}
