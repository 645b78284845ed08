/*
 * Plays the daemon's part by keeping a list of the ids on screen, which Notify extends and a close
 * shortens. Calls from the bus are recorded for the test to read, and the send methods put signals
 * on the same connection that owns the service name.
 */
#include "FakeNotificationServer.h"

#include <QDBusMessage>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

FakeNotificationServer::FakeNotificationServer(QStringList capabilities,
                                               const QString& connectionName)
    : m_capabilities(std::move(capabilities)),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {
    // The object goes first, so whoever sees the service name appear can call it at once. Only the
    // slots are exported, and their names are the D-Bus method names, so they cannot be renamed
    // freely.
    m_registered = m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
                   m_bus.registerService(kService);
}

// Frees the service name and the connection name, both of which the next test's server needs
// again.
FakeNotificationServer::~FakeNotificationServer() {
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(m_bus.name());
}

QStringList FakeNotificationServer::GetCapabilities() {
    return m_capabilities;
}

uint FakeNotificationServer::Notify(const QString& appName, uint replacesId, const QString& icon,
                                    const QString& summary, const QString& body,
                                    const QStringList& actions, const QVariantMap& hints,
                                    int /*timeout*/) {
    uint id = replacesId;
    // Ids start at 1, so a replacesId of 0 always gets a new one. So does an id already closed:
    // after 1 is closed, a request to replace 1 returns 2.
    if (!m_shown.contains(replacesId)) {
        id = ++m_lastId;
        m_shown.append(id);
    }
    m_requests.append(Request{appName, replacesId, icon, summary, body, actions, hints, id});
    return id;
}

void FakeNotificationServer::CloseNotification(uint id) {
    m_closeRequests.append(id);
    // Any id is recorded, but only one still on screen is answered with a signal; 3 is the
    // protocol's reason for a close by call.
    if (m_shown.removeOne(id)) {
        sendClosed(id, 3);
    }
}

// Qt sends the return value first and the reference parameters after it, as further output values
// of the reply.
QString FakeNotificationServer::GetServerInformation(QString& vendor, QString& version,
                                                     QString& specVersion) {
    vendor = QStringLiteral("tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake");
}

void FakeNotificationServer::sendActivationToken(uint id, const QString& token) {
    sendSignal(QStringLiteral("ActivationToken"), {id, token});
}

void FakeNotificationServer::sendActionInvoked(uint id, const QString& action) {
    sendSignal(QStringLiteral("ActionInvoked"), {id, action});
}

void FakeNotificationServer::sendClosed(uint id, uint reason) {
    m_shown.removeOne(id);
    sendSignal(QStringLiteral("NotificationClosed"), {id, reason});
}

void FakeNotificationServer::sendSignal(const QString& name, const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.Notifications"), name);
    message.setArguments(arguments);
    m_bus.send(message);
}
