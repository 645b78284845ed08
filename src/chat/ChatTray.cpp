/*
 * Puts the program in the system tray: an icon with a tooltip and a menu. Clicks leave as request
 * signals, and the owner reports back through setJoined() and setUnread(), which change the texts
 * and the icon.
 */
#include "chat/ChatTray.h"

#include "chat/ChatIcon.h"

ChatTray::ChatTray(QObject* parent) : QObject(parent) {
    m_icon.setIcon(ChatIcon::programIcon());
    m_icon.setToolTip(tr("Tavrik Chat"));
    QAction* show = m_menu.addAction(tr("&Show"));
    m_doNotDisturb = m_menu.addAction(tr("&Do not disturb"));
    m_doNotDisturb->setCheckable(true);
    m_leaveOrJoin = m_menu.addAction(tr("&Join"));
    m_menu.addSeparator();
    m_quit = m_menu.addAction(tr("&Quit"));
    // As the desktop's other programs quit, whatever key scheme the platform reports (some
    // bind none to QKeySequence::Quit); the window's menu carries the same action.
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(show, &QAction::triggered, this, &ChatTray::showRequested);
    connect(m_leaveOrJoin, &QAction::triggered, this,
            [this] { emit m_joined ? leaveRequested() : joinRequested(); });
    // One action serves both words: m_joined is read at the click, so setJoined() must follow the
    // session.
    connect(m_quit, &QAction::triggered, this, &ChatTray::quitRequested);
    m_icon.setContextMenu(&m_menu);
    // The panel's click (a StatusNotifierItem's Activate) and a click on an XEmbed icon.
    connect(&m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                // Other reasons, such as a middle click, do nothing here.
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) {
                    emit showRequested();
                }
            });
    m_icon.show();
}

bool ChatTray::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void ChatTray::setUnread(int count) {
    if (count == m_unread) {
        return;
    }
    // Compared before m_unread is overwritten. The icon only knows none or some: from 0 to 1 it
    // changes, from 1 to 2 only the tooltip does.
    const bool iconChanges = (count > 0) != (m_unread > 0);
    m_unread = count;
    m_icon.setToolTip(count == 0   ? tr("Tavrik Chat")
                      : count == 1 ? tr("Tavrik Chat: 1 unread line")
                                   : tr("Tavrik Chat: %1 unread lines").arg(count));
    if (iconChanges) {
        m_icon.setIcon(ChatIcon::programIcon(count > 0));
    }
}

void ChatTray::setJoined(bool joined) {
    m_joined = joined;
    // The action stays the same object, so a window menu that carries it changes its text too.
    m_leaveOrJoin->setText(joined ? tr("&Leave") : tr("&Join"));
}

QString ChatTray::toolTip() const {
    return m_icon.toolTip();
}

bool ChatTray::doNotDisturb() const {
    // The tick itself is the state; there is no second flag to keep in step.
    return m_doNotDisturb->isChecked();
}
