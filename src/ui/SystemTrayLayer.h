#pragma once

#include "ui/TrayLayer.h"

#include <QSystemTrayIcon>

// The tray layer over the desktop's notification area. The icon gets no context menu of its
// own: the main window decides whether a right-button press opens its menu.
class SystemTrayLayer : public TrayLayer {
    Q_OBJECT
public:
    explicit SystemTrayLayer(QObject* parent = nullptr);

    void add(const QIcon& icon, const QString& tip) override;
    void remove() override;
    bool isAvailable() const override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon m_icon;
    bool m_added = false;
};
