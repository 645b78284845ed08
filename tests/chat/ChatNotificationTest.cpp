/*
 * Runs the joined chat program with its window hidden against a notification daemon played by the
 * test, and checks what reaches the daemon, the tray's tooltip and the server. Chat comes in as
 * UDP datagrams from the socket that plays the server, so each effect is awaited before the values
 * beside it are read. The daemon keeps its requests in order, and the tests look at the first or
 * the last of them. Menu items are found by their text and triggered as a click would do it.
 */
#include "ChatFixture.h"
#include "FakeNotificationServer.h"
#include "QtPrinters.h"

#include <QAction>
#include <QApplication>

namespace {

// A daemon on the test's private session bus, as a desktop has one.
class ChatNotificationTest : public ChatFixture {
protected:
    // The bus and the daemon are checked before the program is joined, so that a missing one fails
    // here with its own message and not later as a wait that runs out.
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
        ASSERT_TRUE(m_daemon.registered());
        ChatFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(join());
        // In the tray, as while the person works elsewhere.
        window().hide();
    }

    void chat(const QString& text) { m_server.sendTo(text, QStringLiteral("127.0.0.2"), port()); }
    // Menu texts may carry "&" to mark a shortcut letter; it is removed before the comparison, so
    // callers give the plain words.
    QAction* menuItem(const QString& text) {
        for (QAction* action : program().tray().menu().actions()) {
            if (QString(action->text()).remove(QLatin1Char('&')) == text) {
                return action;
            }
        }
        ADD_FAILURE() << "no menu item " << text.toStdString();
        return nullptr;
    }

    FakeNotificationServer m_daemon{{QStringLiteral("body"), QStringLiteral("actions")},
                                    QStringLiteral("daemon")};
};

TEST_F(ChatNotificationTest, LinesWhileTheWindowIsAwayAreNotifiedInOneNotificationAndCounted) {
    chat(QStringLiteral("From Bob >> are you there?"));
    ASSERT_TRUE(waitUntil([&] { return !m_daemon.requests().isEmpty(); }));
    const auto& first = m_daemon.requests().at(0);
    EXPECT_EQ(first.summary, QStringLiteral("Bob"));
    EXPECT_EQ(first.body, QStringLiteral("are you there?"));
    EXPECT_EQ(first.icon, QStringLiteral("tavrik-chat"));
    EXPECT_EQ(first.appName, QStringLiteral("Tavrik Chat"));
    EXPECT_EQ(program().tray().toolTip(), QStringLiteral("Tavrik Chat: 1 unread line"));

    chat(QStringLiteral("From Cy >> me too"));
    chat(QStringLiteral("plain words"));
    // Waits for the content of the newest request, because the two lines may still be under way
    // when an earlier request is already there.
    ASSERT_TRUE(waitUntil(
        [&] { return m_daemon.requests().last().body == QStringLiteral("plain words"); }));
    // A line without a "From X >>" head names no sender, so the program's own name is the summary
    // and the whole line is the body.
    EXPECT_EQ(m_daemon.requests().last().summary, QStringLiteral("Tavrik Chat"));
    // Later lines take the place of the notification on show: requests go on coming, yet one is
    // visible, while the tooltip counts all 3 lines.
    EXPECT_EQ(m_daemon.shown(), 1);
    EXPECT_EQ(program().tray().toolTip(), QStringLiteral("Tavrik Chat: 3 unread lines"));
}

TEST_F(ChatNotificationTest, AClickOnItBringsTheWindowAndTheLinesCountAsRead) {
    chat(QStringLiteral("From Bob >> look"));
    ASSERT_TRUE(waitUntil([&] { return !m_daemon.requests().isEmpty(); }));
    const uint id = m_daemon.requests().at(0).id;
    m_daemon.sendActionInvoked(id, QStringLiteral("default"));
    ASSERT_TRUE(waitUntil([&] { return window().isVisible(); }));
    // The offscreen platform does not activate a window shown again; a window manager does.
    QApplication::setActiveWindow(&window());
    // Being visible is not enough to count the lines as read; the window has to be active too.
    ASSERT_TRUE(waitUntil([&] { return program().unread() == 0; }));
    EXPECT_EQ(program().tray().toolTip(), QStringLiteral("Tavrik Chat"));
    EXPECT_TRUE(waitUntil([&] { return m_daemon.closeRequests().contains(id); }));
}

TEST_F(ChatNotificationTest, DoNotDisturbSilencesNotificationsNotTheTranscript) {
    menuItem(QStringLiteral("Do not disturb"))->trigger();
    chat(QStringLiteral("From Bob >> quiet one"));
    EXPECT_TRUE(shows(QStringLiteral("From Bob >> quiet one")));
    ASSERT_TRUE(waitUntil([&] { return program().unread() == 1; }));
    ASSERT_TRUE(waitUntil([&] {
        return program().tray().toolTip() == QStringLiteral("Tavrik Chat: 1 unread line");
    }));

    menuItem(QStringLiteral("Do not disturb"))->trigger();
    chat(QStringLiteral("From Bob >> loud one"));
    ASSERT_TRUE(waitUntil([&] { return !m_daemon.requests().isEmpty(); }));
    // One request in all: the quiet line was not kept back to be notified once the switch was off
    // again.
    EXPECT_EQ(m_daemon.requests().size(), 1);
    EXPECT_EQ(m_daemon.requests().at(0).body, QStringLiteral("loud one"));
}

TEST_F(ChatNotificationTest, TheTrayMenuLeavesAndJoinsAgain) {
    // Read while the session is still joined, because the leave notice has to carry this very
    // entry.
    const QString own = program().session()->ownEntry();
    menuItem(QStringLiteral("Leave"))->trigger();
    ASSERT_TRUE(m_server.waitFor(1));
    EXPECT_EQ(m_server.received().at(0), "EndByte" + own);
    EXPECT_EQ(window().bannerText(), QStringLiteral("You have left the chat."));
    menuItem(QStringLiteral("Join"))->trigger();
    ASSERT_TRUE(m_server.waitFor(2));
    EXPECT_TRUE(m_server.received().at(1).startsWith(QStringLiteral("StartByteAnn/127.0.0.2/")));
}

}  // namespace
