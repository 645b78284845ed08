#pragma once

#include "ui/TrayLayer.h"

#include <QMenu>
#include <QSystemTrayIcon>

// The tray layer over the desktop's notification area, of one of two kinds:
// - an XEmbed tray (trayer, stalonetray, older panels on X11): the icon is a small window the
//   tray embeds; it reports clicks, double-clicks and the right button, and the program pops up
//   its own menu;
// - a StatusNotifierItem panel over D-Bus (KDE Plasma, GNOME's AppIndicator extension, XFCE's
//   status tray, waybar and most Wayland panels): a click arrives as the item's activation
//   (there is no double-click), and the panel draws the menu it was given.
class SystemTrayLayer : public TrayLayer {
    Q_OBJECT
public:
    enum class Kind { None, XEmbed, StatusNotifierItem };

    // The kind of tray on this desktop, told apart as Qt tells it apart when it creates an icon
    // (and keeps to for the icon's life): a StatusNotifierWatcher on the session bus with a
    // host registered means a StatusNotifierItem panel; otherwise a tray that Qt finds (on X11,
    // the owner of the tray selection) is an XEmbed tray; otherwise there is none.
    static Kind detectKind();

    explicit SystemTrayLayer(Kind kind = detectKind(), QObject* parent = nullptr);

    void add(const QIcon& icon, const QString& tip) override;
    void remove() override;
    bool isAvailable() const override;
    bool panelDrawsMenu() const override;
    void offerMenu(QMenu* menu) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    Kind m_kind;
    // What the panel draws: the offered menu's items while it is offered, nothing otherwise.
    // Qt gives a panel no way to take a menu back, so the same one is emptied instead.
    QMenu m_panelMenu;
    const QMenu* m_offered = nullptr;
    QSystemTrayIcon m_icon;
    bool m_added = false;
};
