/*
 * Ends the server in its two ways and checks who is told and what is closed. onWindowClose asks
 * nothing, while endServer first asks the operator if members are present and goes on only after a
 * yes. Members then receive "Kill" followed by the server's own entry, and the program ends.
 * Whether the log files are closed is read from the process's descriptors under /proc, which ties
 * these tests to Linux.
 */
#include "RowName.h"
#include "support/CoreFixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString kQuestion =
    QStringLiteral("This Server Is Used By Other Users Yet .\r\nDo You End This Server ?");

// True while this process holds a descriptor on the file.
bool isOpenHere(const QString& path) {
    // The links under /proc/self/fd show resolved paths, so a log folder reached through a
    // symbolic link would not match without this step.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& descriptor : descriptors.entryInfoList(QDir::Files | QDir::System)) {
        if (descriptor.symLinkTarget() == target) {
            return true;
        }
    }
    return false;
}

class ShutdownTest : public CoreFixture {
protected:
    void expectRunLogClosed() {
        const QString log = path(server->runLog().logFileName());
        const QString counter = path(QStringLiteral("Log.ZQV"));
        // A missing file has no canonical path and could pass for a closed one, so its existence
        // is settled first. The ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(QFileInfo::exists(log));
        EXPECT_FALSE(isOpenHere(log));
        EXPECT_FALSE(isOpenHere(counter));
    }
};

// The counterpart of expectRunLogClosed: it shows that isOpenHere does find both files while they
// are held, without which a "closed" result would prove nothing.
TEST_F(ShutdownTest, TheRunLogIsOpenWhileTheServerRuns) {
    EXPECT_TRUE(isOpenHere(path(server->runLog().logFileName())));
    EXPECT_TRUE(isOpenHere(path(QStringLiteral("Log.ZQV"))));
}

TEST_F(ShutdownTest, WindowCloseTellsEveryMemberThenClosesTheLogAndEnds) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    roster().add(ann.entry("Ann"));
    roster().add(cy.entry("Cy"));
    const QString notice = "Kill" + ownEntry();

    server->onWindowClose();

    EXPECT_EQ(takeReceived(ann), QStringList{notice});
    EXPECT_EQ(takeReceived(cy), QStringList{notice});
    EXPECT_TRUE(view.programEnded);
    expectRunLogClosed();
    // Unlike endServer, closing the window asks no question even with two members present, and the
    // notices appear neither in the transcript nor in the log.
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(view.transcript, QString());
    EXPECT_TRUE(logTexts().isEmpty());
}

// The ending goes on past members that cannot be reached: the others are told, the log is
// closed and the program ends.
TEST_F(ShutdownTest, WindowCloseSkipsEntriesThatCannotBeReached) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    // Both bad entries come before Ann, so her notice proves that the walk went past them.
    roster().add(QStringLiteral("Broken"));
    roster().add(QStringLiteral("Cy/127.0.0.3/70000"));
    roster().add(ann.entry("Ann"));

    server->onWindowClose();

    EXPECT_EQ(takeReceived(ann), QStringList{"Kill" + ownEntry()});
    EXPECT_TRUE(view.programEnded);
    expectRunLogClosed();
}

using ShutdownBeforeStartTest = NotStartedFixture;

TEST_F(ShutdownBeforeStartTest, WindowCloseClosesTheLogAndEnds) {
    server->onWindowClose();

    EXPECT_TRUE(view.programEnded);
    EXPECT_FALSE(isOpenHere(path(server->runLog().logFileName())));
    EXPECT_FALSE(isOpenHere(path(QStringLiteral("Log.ZQV"))));
}

TEST_F(ShutdownBeforeStartTest, EndAsksNothingAndEnds) {
    server->endServer();

    EXPECT_TRUE(view.boxes.empty());
    EXPECT_TRUE(view.programEnded);
}

struct EndRow {
    std::string name;
    bool members = false;
    // Matters only when the question is asked; in the row ServerAlone it has no effect.
    bool answerYes = true;
    bool asked = false;
    bool noticesSent = false;
    bool ended = false;
};
void PrintTo(const EndRow& row, std::ostream* os) {
    *os << row.name;
}

class EndServerTest : public CoreFixture, public testing::WithParamInterface<EndRow> {};

TEST_P(EndServerTest, AsksOnlyWhenMembersArePresent) {
    const EndRow& row = GetParam();
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    // The clients exist in every row but are on the roster only here, so in the row ServerAlone
    // they show that nobody outside the roster is told.
    if (row.members) {
        roster().add(ann.entry("Ann"));
        roster().add(cy.entry("Cy"));
    }
    view.answerYes = row.answerYes;
    const QString notice = "Kill" + ownEntry();

    server->endServer();

    if (row.asked) {
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_TRUE(view.boxes[0].question);
        EXPECT_EQ(view.boxes[0].title, QStringLiteral("Please Wait !"));
        EXPECT_EQ(view.boxes[0].text, kQuestion);
    } else {
        EXPECT_TRUE(view.boxes.empty());
    }
    const QStringList expected = row.noticesSent ? QStringList{notice} : QStringList{};
    EXPECT_EQ(takeReceived(ann), expected);
    EXPECT_EQ(takeReceived(cy), expected);
    EXPECT_EQ(view.programEnded, row.ended);
}

INSTANTIATE_TEST_SUITE_P(Rows, EndServerTest,
                         testing::Values(EndRow{"ServerAlone", false, true, false, false, true},
                                         EndRow{"MembersAnswerYes", true, true, true, true, true},
                                         EndRow{"MembersAnswerNo", true, false, true, false,
                                                false}),
                         RowName());

// A no must leave the server fully working, not just unended: a datagram sent afterwards still
// reaches transcript and log.
TEST_F(ShutdownTest, AfterANoTheServerRunsOn) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    roster().add(ann.entry("Ann"));
    view.answerYes = false;

    server->endServer();
    ann.send(QStringLiteral("still here"), serverPort());
    ASSERT_TRUE(waitHandled(1));

    EXPECT_FALSE(view.programEnded);
    EXPECT_EQ(view.transcript, QStringLiteral("still here\r\n"));
    EXPECT_EQ(logTexts(), QStringList{"still here"});
}

// The question lets datagrams in; a member that leaves meanwhile is not told, and the indices
// it left behind read as empty.
TEST_F(ShutdownTest, EndWalksTheRosterAsItWasWhenAsked) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    roster().add(ann.entry("Ann"));
    roster().add(cy.entry("Cy"));
    const QString notice = "Kill" + ownEntry();
    // Runs while the question is open. Waiting here makes sure that Cy's leaving is handled before
    // the answer is given; otherwise Cy could still be on the roster when the notices go out.
    view.onBox = [&](const FakeServerView::Box&) {
        cy.send("EndByte" + cy.entry("Cy"), serverPort());
        EXPECT_TRUE(waitHandled(1));
    };

    server->endServer();

    EXPECT_EQ(roster().count(), 2);
    // Ann first hears of Cy's leaving, a "Kill" with Cy's entry sent during the question, and then
    // of the server's end. Cy was at index 2 of three entries; with two left, that index reads as
    // empty and no notice goes to Cy.
    EXPECT_EQ(takeReceived(ann), (QStringList{"Kill" + cy.entry("Cy"), notice}));
    EXPECT_TRUE(takeReceived(cy).isEmpty());
    EXPECT_TRUE(view.programEnded);
}

}  // namespace
