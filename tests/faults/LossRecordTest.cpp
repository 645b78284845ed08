// Nothing lost without a record: datagrams the endpoint's queue had no room for are counted and
// said in the run log and the transcript as soon as known and again at the end; at the end,
// what has been received is handled before the members hear that the server ends.

#include "core/support/CoreFixture.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Waits, without letting the event loop run, until the receiving thread has done its part.
template <typename Condition>
bool waitWithoutHandling(Condition condition) {
    QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// A queue with room for five datagrams, which drops what does not fit.
class QueueFullTest : public CoreFixture {
protected:
    QueueFullTest() : CoreFixture({1024 * 1024, 5, false}) {}
};

TEST_F(QueueFullTest, DropsAreRecordedAsSoonAsKnownAndOnceMoreAtTheEnd) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    for (int i = 1; i <= 8; ++i) {
        ann.send(QStringLiteral("chat %1").arg(i), serverPort());
    }
    ASSERT_TRUE(waitWithoutHandling([&] { return endpoint.drops().queueFull == 3; }));
    const QString record = QStringLiteral(
        "Datagrams Lost = 3 .  Queue Full = 3 / Receive Buffer Full = 0 / Unhandled At End = 0");
    ASSERT_TRUE(waitUntil([&] { return view.transcript.contains(record); }));
    EXPECT_EQ(view.transcript,
              QStringLiteral("chat 1\r\nchat 2\r\nchat 3\r\nchat 4\r\nchat 5\r\n") + record +
                  QStringLiteral("\r\n"));

    server->onWindowClose();
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral("chat 1"), QStringLiteral("chat 2"),
                                       QStringLiteral("chat 3"), QStringLiteral("chat 4"),
                                       QStringLiteral("chat 5"), record, record}));
    EXPECT_TRUE(view.transcript.endsWith(record + QStringLiteral("\r\n") + record +
                                         QStringLiteral("\r\n")));
}

using ShutdownDrainTest = CoreFixture;

// Chat and a join arrive while the event thread is busy elsewhere; the window closes before they
// were handled. They are handled first; the newcomer they admitted hears the end too.
TEST_F(ShutdownDrainTest, WhatWasReceivedIsHandledBeforeTheNotices) {
    writeAdmissionFile({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")});
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    ann.send(QStringLiteral("StartByte") + ann.entry(QStringLiteral("Ann")), serverPort());
    ASSERT_TRUE(waitHandled(1));
    ASSERT_EQ(takeReceived(ann).size(), 1);

    const qint64 before = endpoint.queuedCount();
    cy.send(QStringLiteral("one"), serverPort());
    cy.send(QStringLiteral("two"), serverPort());
    cy.send(QStringLiteral("StartByte") + cy.entry(QStringLiteral("Cy")), serverPort());
    ASSERT_TRUE(waitWithoutHandling([&] { return endpoint.queuedCount() == before + 3; }));
    server->onWindowClose();

    EXPECT_TRUE(view.programEnded);
    const QString kill = QStringLiteral("Kill") + ownEntry();
    EXPECT_EQ(takeReceived(ann),
              (QStringList{QStringLiteral("Up") + cy.entry(QStringLiteral("Cy")), kill}));
    EXPECT_EQ(takeReceived(cy),
              (QStringList{QStringLiteral("Server") + ownEntry(),
                           QStringLiteral("Up") + ann.entry(QStringLiteral("Ann")), kill}));
    const QStringList texts = logTexts();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[1], QStringLiteral("one"));
    EXPECT_EQ(texts[2], QStringLiteral("two"));
    EXPECT_TRUE(texts[3].startsWith(QStringLiteral("Cy Accessed This Server .")));
}

// Datagrams a sender handed over just before the end may still sit in the kernel's buffer, where
// the receiving thread has not looked yet: they were received all the same, and are handled.
TEST_F(ShutdownDrainTest, WhatTheKernelStillHoldsAtTheEndIsHandledToo) {
    UdpClient cy(QStringLiteral("127.0.0.3"));
    for (int i = 1; i <= 50; ++i) {
        cy.send(QStringLiteral("last %1").arg(i), serverPort());
    }
    server->onWindowClose();

    const QStringList texts = logTexts();
    ASSERT_EQ(texts.size(), 50) << texts.join('|').toStdString();
    EXPECT_EQ(texts.first(), QStringLiteral("last 1"));
    EXPECT_EQ(texts.last(), QStringLiteral("last 50"));
}

}  // namespace
