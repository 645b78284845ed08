#include "ui/SystemTrayLayer.h"

#include <QCursor>

SystemTrayLayer::SystemTrayLayer(QObject* parent) : TrayLayer(parent), m_icon(this) {
    connect(&m_icon, &QSystemTrayIcon::activated, this, &SystemTrayLayer::onActivated);
}

void SystemTrayLayer::add(const QIcon& icon, const QString& tip) {
    if (m_added) {
        return;
    }
    m_added = true;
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

// A single click (Trigger) and the middle button mean nothing to the program.
void SystemTrayLayer::onActivated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick:
            emit mouseMessage(kLeftDoubleClick, QCursor::pos());
            break;
        case QSystemTrayIcon::Context:
            emit mouseMessage(kRightButtonDown, QCursor::pos());
            break;
        default:
            break;
    }
}
