#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

class QDBusPendingCallWatcher;

// One notification of a program on org.freedesktop.Notifications: each show() replaces the one
// before instead of adding another, a click on it (its default action) is reported with the
// activation token the server sent, so that the program may raise its window. Without a
// notification server on the bus every call does nothing.
class DesktopNotification : public QObject {
    Q_OBJECT
public:
    // Who sends: the name the server shows, the desktop entry (without ".desktop") it may use for
    // the icon and the grouping, and the label of the click ("Show", for one).
    struct Sender {
        QString appName;
        QString desktopEntry;
        QString actionLabel;
    };

    // Why a notification went away, as the server tells it.
    enum class CloseReason : uint { Expired = 1, Dismissed = 2, Withdrawn = 3, Undefined = 4 };
    Q_ENUM(CloseReason)

    explicit DesktopNotification(Sender sender, QDBusConnection bus = QDBusConnection::sessionBus(),
                                 QObject* parent = nullptr);

    // True when a notification server runs on the bus or would be started by it.
    bool isAvailable() const;

    // Shows `summary` and `body` (plain text; escaped where the server reads markup) with the
    // themed icon `iconName`, in place of the notification shown before, if it is still there.
    void show(const QString& summary, const QString& body, const QString& iconName);
    // Takes the notification back, for one when what it told has been read.
    void close();

signals:
    // The person clicked the notification; `activationToken` is empty when the server sent none.
    void activated(const QString& activationToken);
    void closed(DesktopNotification::CloseReason reason);

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onActivationToken(uint id, const QString& token);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Content {
        QString summary;
        QString body;
        QString iconName;
    };

    void askCapabilities();
    void send(const Content& content);
    void sendWaiting();
    void onNotifyReply(QDBusPendingCallWatcher* watcher);

    Sender m_sender;
    QDBusConnection m_bus;
    // The server's id of what is on screen now; 0 when nothing is.
    uint m_id = 0;
    QString m_activationToken;
    // One call at a time: what is asked for meanwhile waits, and only the latest of it is sent.
    bool m_busy = false;
    bool m_knowsCapabilities = false;
    bool m_readsMarkup = false;
    bool m_hasWaiting = false;
    bool m_closeWaiting = false;
    Content m_waiting;
};
