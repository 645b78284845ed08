#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

class QAction;

// The client's tray icon (a StatusNotifierItem or an XEmbed icon, as Qt finds the panel): a
// click opens the window; its menu: Show, Do not disturb, Leave or Join, Quit. The tool tip
// counts the lines not yet read.
class ChatTray : public QObject {
    Q_OBJECT
public:
    explicit ChatTray(QObject* parent = nullptr);

    // True when the desktop has a panel that shows it.
    bool isAvailable() const;
    void setUnread(int count);
    // Whether the session runs, which decides between Leave and Join.
    void setJoined(bool joined);
    QString toolTip() const;
    bool doNotDisturb() const;
    QMenu& menu() { return m_menu; }
    // Shared with the window's menus.
    QAction* leaveOrJoinAction() const { return m_leaveOrJoin; }
    QAction* doNotDisturbAction() const { return m_doNotDisturb; }
    QAction* quitAction() const { return m_quit; }

signals:
    void showRequested();
    void leaveRequested();
    void joinRequested();
    void quitRequested();

private:
    QSystemTrayIcon m_icon;
    QMenu m_menu;
    QAction* m_doNotDisturb;
    QAction* m_leaveOrJoin;
    QAction* m_quit;
    bool m_joined = false;
    int m_unread = 0;
};
