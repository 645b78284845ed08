/*
 * Runs DesktopNotification against a fake daemon over a real D-Bus session bus and checks both
 * directions: the requests that reach the daemon, and the signals the program draws from the
 * daemon's answers. A typical test calls show, waits until the fake has recorded the request,
 * takes the id from that record and lets the fake send signals for it. Both sides live in one
 * thread, so nothing arrives until a test waits. The last two tests do without the fixture, to
 * start with no daemon or with no bus.
 */
#include "desktop/DesktopNotification.h"

#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

#include "EventLoop.h"
#include "FakeNotificationServer.h"
#include "QtPrinters.h"
#include "RowName.h"

namespace {

const QString kIcon = QStringLiteral("tavrik-chat");

// The first test finds these again in the request: the application name, the "desktop-entry" hint,
// and the label that follows the "default" action.
DesktopNotification::Sender sender() {
    return {QStringLiteral("Tavrik Chat"), QStringLiteral("tavrik-chat"), QStringLiteral("Show")};
}

// The program's side and the daemon's side on connections of their own, as two processes have.
class DesktopNotificationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            << "runs on a private session bus (dbus-run-session)";
        // "body-markup" is left out here, so the tests on this fixture expect their bodies to
        // arrive unescaped.
        startServer({QStringLiteral("body"), QStringLiteral("actions")});
    }

    // Call this once per test. A second call would build the new server while the old one still
    // holds the object path and the service name, so it could not register.
    void startServer(const QStringList& capabilities) {
        m_server = std::make_unique<FakeNotificationServer>(capabilities, QStringLiteral("daemon"));
        ASSERT_TRUE(m_server->registered());
    }

    FakeNotificationServer& server() { return *m_server; }

    bool waitForRequests(int count) {
        return waitUntil([&] { return server().requests().size() >= count; });
    }

    // Signals from one sender arrive in order: once `closed` is seen, so is all sent before it.
    void flushSignalsOf(uint id) {
        // The spy has to exist before the signal is sent, and wait() counts only an emission that
        // comes after it is called. The flush has a side effect: the notification counts as closed
        // afterwards.
        QSignalSpy closed(&m_notification, &DesktopNotification::closed);
        server().sendClosed(id, 1);
        ASSERT_TRUE(closed.wait());
    }

    // Members are built in this order, so the connection is there when m_notification takes it.
    // Both exist before SetUp starts the daemon, which the notification must therefore find later.
    QDBusConnection m_client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("program"));
    std::unique_ptr<FakeNotificationServer> m_server;
    DesktopNotification m_notification{sender(), m_client};
};

TEST_F(DesktopNotificationTest, ShowsWhatItIsGivenAndReplacesItInsteadOfAddingAnother) {
    EXPECT_TRUE(m_notification.isAvailable());
    m_notification.show(QStringLiteral("mika"), QStringLiteral("hello"), kIcon);
    ASSERT_TRUE(waitForRequests(1));
    // The wait above matters: without it the two shows could be merged into one request, and there
    // would be nothing to replace.
    m_notification.show(QStringLiteral("mika"), QStringLiteral("are you there?"), kIcon);
    ASSERT_TRUE(waitForRequests(2));

    // This refers to an element of the server's growing list, so it is taken only after the second
    // request is in; an append could move the elements.
    const auto& first = server().requests().at(0);
    EXPECT_EQ(first.appName, QStringLiteral("Tavrik Chat"));
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.icon, kIcon);
    EXPECT_EQ(first.summary, QStringLiteral("mika"));
    EXPECT_EQ(first.body, QStringLiteral("hello"));
    EXPECT_EQ(first.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Show")}));
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("tavrik-chat"));
    // The first request carried 0 and was given an id. The second names that id, so the daemon
    // reuses its entry and one notification stays on screen.
    EXPECT_EQ(server().requests().at(1).replacesId, first.id);
    EXPECT_EQ(server().requests().at(1).body, QStringLiteral("are you there?"));
    EXPECT_EQ(server().shown(), 1);
}

TEST_F(DesktopNotificationTest, WhatIsAskedForWhileACallIsOutIsSentOnceAsItsLatest) {
    // The loop never returns to the event loop, so no answer from the bus can be handled between
    // two shows. One request with body "50" is expected, not "1" followed by "50".
    for (int i = 1; i <= 50; ++i) {
        m_notification.show(QStringLiteral("flood"), QString::number(i), kIcon);
    }
    ASSERT_TRUE(waitUntil([&] {
        return !server().requests().isEmpty() &&
               server().requests().last().body == QStringLiteral("50");
    }));
    EXPECT_EQ(server().requests().size(), 1);
    EXPECT_EQ(server().shown(), 1);
}

TEST_F(DesktopNotificationTest, ClickReportsTheActivationTokenSentBeforeIt) {
    QSignalSpy activated(&m_notification, &DesktopNotification::activated);
    m_notification.show(QStringLiteral("mika"), QStringLiteral("hello"), kIcon);
    ASSERT_TRUE(waitForRequests(1));
    const uint id = server().requests().at(0).id;

    // The token travels in a signal of its own and has to be sent first, since the click that
    // follows is what reports it.
    server().sendActivationToken(id, QStringLiteral("token-1"));
    server().sendActionInvoked(id, QStringLiteral("default"));
    ASSERT_TRUE(activated.wait());
    EXPECT_EQ(activated.at(0).at(0).toString(), QStringLiteral("token-1"));

    // A token is used once: the next click without one has none.
    server().sendActionInvoked(id, QStringLiteral("default"));
    ASSERT_TRUE(activated.wait());
    EXPECT_EQ(activated.at(1).at(0).toString(), QString());
}

TEST_F(DesktopNotificationTest, ClicksOnOtherNotificationsOrFromOtherSendersAreNotItsOwn) {
    QSignalSpy activated(&m_notification, &DesktopNotification::activated);
    m_notification.show(QStringLiteral("mika"), QStringLiteral("hello"), kIcon);
    ASSERT_TRUE(waitForRequests(1));
    const uint id = server().requests().at(0).id;

    // Two near misses from the real daemon: the right action for a foreign id, then the right id
    // with an action other than "default".
    server().sendActionInvoked(id + 1, QStringLiteral("default"));
    server().sendActionInvoked(id, QStringLiteral("reply"));
    // Any peer on the bus can send a signal of that name; only the daemon's counts.
    QDBusConnection peer =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("peer"));
    QDBusMessage imitation = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    imitation << id << QStringLiteral("default");
    ASSERT_TRUE(peer.send(imitation));
    // The imitation reaches the program before the daemon's own answer to this call.
    peer.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    flushSignalsOf(id);
    // Gives the connection name back, so that a later connectToBus with "peer" opens a new
    // connection instead of returning this one.
    QDBusConnection::disconnectFromBus(QStringLiteral("peer"));

    EXPECT_EQ(activated.size(), 0);
}

TEST_F(DesktopNotificationTest, OneClosedByThePersonIsNotReplacedButShownAfresh) {
    QSignalSpy closed(&m_notification, &DesktopNotification::closed);
    m_notification.show(QStringLiteral("mika"), QStringLiteral("hello"), kIcon);
    ASSERT_TRUE(waitForRequests(1));
    // Reason 2 is the protocol's code for a notification dismissed by the user, and must come out
    // as Dismissed below.
    server().sendClosed(server().requests().at(0).id, 2);
    ASSERT_TRUE(closed.wait());
    EXPECT_EQ(closed.at(0).at(0).value<DesktopNotification::CloseReason>(),
              DesktopNotification::CloseReason::Dismissed);

    m_notification.show(QStringLiteral("mika"), QStringLiteral("again"), kIcon);
    ASSERT_TRUE(waitForRequests(2));
    // Zero asks for a new notification. Naming the old id would refer to one that is no longer on
    // screen.
    EXPECT_EQ(server().requests().at(1).replacesId, 0u);
}

TEST_F(DesktopNotificationTest, CloseTakesTheNotificationBack) {
    QSignalSpy closed(&m_notification, &DesktopNotification::closed);
    m_notification.show(QStringLiteral("mika"), QStringLiteral("hello"), kIcon);
    ASSERT_TRUE(waitForRequests(1));
    // The daemon has the request, but its answer with the id may still be on the way here. The
    // close request must name that id all the same.
    m_notification.close();
    ASSERT_TRUE(closed.wait());
    ASSERT_EQ(server().requests().size(), 1);
    EXPECT_EQ(server().closeRequests(), QVector<uint>{server().requests().at(0).id});
    EXPECT_EQ(server().shown(), 0);
}

// `body` is what the program passes to show, and `sent` is what the daemon must receive, given the
// capabilities it announces.
struct MarkupCase {
    const char* name;
    QStringList capabilities;
    QString body;
    QString sent;
};

class BodyMarkupTest : public DesktopNotificationTest,
                       public testing::WithParamInterface<MarkupCase> {
protected:
    // The base SetUp is deliberately not called: it would start a daemon with its own
    // capabilities, and the row's daemon could then not register.
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
        startServer(GetParam().capabilities);
    }
};

// Chat text is the sender's, never markup for the daemon (a link or an image it would fetch).
TEST_P(BodyMarkupTest, BodyArrivesAsThePlainTextItWas) {
    m_notification.show(QStringLiteral("mika"), GetParam().body, kIcon);
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(server().requests().at(0).body, GetParam().sent);
}

// Escaping depends on the daemon. One that reads markup gets "&lt;b&gt;" for "<b>"; one without
// "body-markup" would display those entities literally, so its text goes out unchanged.
INSTANTIATE_TEST_SUITE_P(
    Daemons, BodyMarkupTest,
    testing::Values(
        MarkupCase{"ReadsMarkup",
                   {QStringLiteral("body"), QStringLiteral("body-markup")},
                   QStringLiteral("<img src=\"http://x/\"> & <b>"),
                   QStringLiteral("&lt;img src=&quot;http://x/&quot;&gt; &amp; &lt;b&gt;")},
        MarkupCase{"PlainText",
                   {QStringLiteral("body")},
                   QStringLiteral("<b> & 5 > 3"),
                   QStringLiteral("<b> & 5 > 3")}),
    RowName());

TEST(DesktopNotificationWithoutDaemon, DoesNothingAndFindsADaemonThatStartsLater) {
    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("alone"));
    DesktopNotification notification(sender(), client);
    EXPECT_FALSE(notification.isAvailable());
    notification.show(QStringLiteral("mika"), QStringLiteral("nobody sees this"), kIcon);

    FakeNotificationServer server({QStringLiteral("body")}, QStringLiteral("late-daemon"));
    ASSERT_TRUE(server.registered());
    // The notification learns of the new daemon through the bus, at a moment the test cannot know.
    // So show is repeated until a request arrives.
    EXPECT_TRUE(waitUntil([&] {
        notification.show(QStringLiteral("mika"), QStringLiteral("now"), kIcon);
        return !server.requests().isEmpty();
    }));
    EXPECT_EQ(server.requests().last().body, QStringLiteral("now"));
}

TEST(DesktopNotificationWithoutBus, DoesNothing) {
    QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    // The rest means something only on a dead connection: with no bus behind it, show and close
    // must simply return.
    ASSERT_FALSE(none.isConnected());
    DesktopNotification notification(sender(), none);
    QSignalSpy activated(&notification, &DesktopNotification::activated);
    EXPECT_FALSE(notification.isAvailable());
    notification.show(QStringLiteral("mika"), QStringLiteral("hello"), kIcon);
    notification.close();
    EXPECT_EQ(activated.size(), 0);
}

}  // namespace
