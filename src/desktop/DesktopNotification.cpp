/*
 * Shows one desktop notification over D-Bus and turns the server's signals about it into
 * activated() and closed(). show() and close() note what is wanted, and sendWaiting() chooses the
 * next call from those flags. While m_busy is set it starts nothing, so after several quick show()
 * calls only the newest content is still waiting. m_id is the server's number for the current
 * notification, 0 for none; signals with another number are ignored.
 */
#include "desktop/DesktopNotification.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
// The server's own time before the notification goes away.
constexpr int kServerDecidesTimeout = -1;

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

}  // namespace

DesktopNotification::DesktopNotification(Sender sender, QDBusConnection bus, QObject* parent)
    : QObject(parent), m_sender(std::move(sender)), m_bus(std::move(bus)) {
    // Without a bus no signals are connected, and show() and close() have no effect.
    if (!m_bus.isConnected()) {
        return;
    }
    // Naming the service lets the bus pass on only what its owner sends, not any peer's imitation.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActivationToken"), this,
                  SLOT(onActivationToken(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
}

bool DesktopNotification::isAvailable() const {
    if (!m_bus.isConnected() || m_bus.interface() == nullptr) {
        return false;
    }
    QDBusConnectionInterface* bus = m_bus.interface();
    // A server that is not running but that the bus can start on demand counts as available too.
    return bus->isServiceRegistered(kService).value() ||
           bus->activatableServiceNames().value().contains(kService);
}

void DesktopNotification::show(const QString& summary, const QString& body,
                               const QString& iconName) {
    if (!m_bus.isConnected()) {
        return;
    }
    // The newest request wins: a close not yet sent is dropped, and content still waiting is
    // overwritten.
    m_closeWaiting = false;
    m_waiting = Content{summary, body, iconName};
    m_hasWaiting = true;
    sendWaiting();
}

void DesktopNotification::close() {
    m_hasWaiting = false;
    // If a Notify call is under way, the close waits for its reply, which brings the number to
    // close.
    m_closeWaiting = m_bus.isConnected();
    sendWaiting();
}

void DesktopNotification::sendWaiting() {
    if (m_busy) {
        return;
    }
    // m_hasWaiting stays set here, so the content is still there to send once the capabilities are
    // known.
    if (m_hasWaiting && !m_knowsCapabilities) {
        askCapabilities();
    } else if (m_hasWaiting) {
        m_hasWaiting = false;
        send(m_waiting);
    } else if (m_closeWaiting) {
        m_closeWaiting = false;
        // With no number there is nothing on screen to close. Otherwise m_id is left for
        // onNotificationClosed() to clear.
        if (m_id != 0) {
            QDBusMessage message = call(QStringLiteral("CloseNotification"));
            message << m_id;
            m_bus.asyncCall(message);
        }
    }
}

// Whether the server reads the body as markup decides whether its text is escaped.
void DesktopNotification::askCapabilities() {
    m_busy = true;
    // The watcher is a child of this object, so it goes with it and no reply reaches a destroyed
    // notification.
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        m_busy = false;
        QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError()) {
            // No server: what waits is dropped, and the next show() asks again.
            m_hasWaiting = false;
            return;
        }
        m_knowsCapabilities = true;
        m_readsMarkup = reply.value().contains(QStringLiteral("body-markup"));
        sendWaiting();
    });
}

void DesktopNotification::send(const Content& content) {
    QVariantMap hints;
    if (!m_sender.desktopEntry.isEmpty()) {
        hints.insert(QStringLiteral("desktop-entry"), m_sender.desktopEntry);
    }
    // The order and types of the arguments are fixed by the Notify method. A non-zero m_id makes
    // the server replace that notification in place; 0 asks for a new one.
    QDBusMessage message = call(QStringLiteral("Notify"));
    message << m_sender.appName << m_id << content.iconName << content.summary
            << (m_readsMarkup ? content.body.toHtmlEscaped() : content.body)
            << QStringList{kDefaultAction, m_sender.actionLabel} << hints << kServerDecidesTimeout;
    m_busy = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DesktopNotification::onNotifyReply);
}

void DesktopNotification::onNotifyReply(QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    m_busy = false;
    QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) {
        // The server went away: a later one is asked afresh.
        m_id = 0;
        m_knowsCapabilities = false;
    } else {
        m_id = reply.value();
    }
    // Sends whatever show() or close() left waiting during the call, after a failed reply too.
    sendWaiting();
}

void DesktopNotification::onActivationToken(uint id, const QString& token) {
    // The server sends the token just before the action it belongs to.
    if (id == m_id && id != 0) {
        m_activationToken = token;
    }
}

void DesktopNotification::onActionInvoked(uint id, const QString& action) {
    // The test for 0 is needed because m_id is 0 while nothing is shown, and a signal numbered 0
    // would match it.
    if (id != m_id || id == 0 || action != kDefaultAction) {
        return;
    }
    // The exchange empties the stored token, so it serves one activation; the text is empty when
    // no token came.
    emit activated(std::exchange(m_activationToken, QString()));
}

void DesktopNotification::onNotificationClosed(uint id, uint reason) {
    if (id != m_id || id == 0) {
        return;
    }
    // Cleared before closed() is emitted, so a show() called from a connected slot asks for a new
    // notification instead of replacing the closed one.
    m_id = 0;
    m_activationToken.clear();
    // The number comes from the server, so one outside the enum's range is reported as Undefined.
    const bool known = reason >= static_cast<uint>(CloseReason::Expired) &&
                       reason <= static_cast<uint>(CloseReason::Undefined);
    emit closed(known ? static_cast<CloseReason>(reason) : CloseReason::Undefined);
}
