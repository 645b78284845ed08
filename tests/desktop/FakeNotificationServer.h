#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

// A notification server of its own connection on the test's private bus: it keeps what it was
// asked to show, as a daemon would, and sends the signals a daemon sends when a person acts.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Request {
        QString appName;
        uint replacesId = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        uint id = 0;
    };

    explicit FakeNotificationServer(QStringList capabilities, const QString& connectionName);
    ~FakeNotificationServer() override;

    bool registered() const { return m_registered; }
    const QVector<Request>& requests() const { return m_requests; }
    const QVector<uint>& closeRequests() const { return m_closeRequests; }
    // Notifications on screen now.
    int shown() const { return static_cast<int>(m_shown.size()); }

    void sendActivationToken(uint id, const QString& token);
    void sendActionInvoked(uint id, const QString& action);
    void sendClosed(uint id, uint reason);

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

private:
    void sendSignal(const QString& name, const QVariantList& arguments);

    QStringList m_capabilities;
    QDBusConnection m_bus;
    bool m_registered = false;
    QVector<Request> m_requests;
    QVector<uint> m_closeRequests;
    QVector<uint> m_shown;
    uint m_lastId = 0;
};
