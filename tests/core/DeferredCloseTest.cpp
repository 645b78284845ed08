#include "RowName.h"
#include "core/DeferredClose.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(DeferredClose, OutsideEveryScopeEitherEndingRunsAtOnce) {
    DeferredClose closing;
    QStringList ran;
    EXPECT_TRUE(closing.request([&] { ran << "close"; }));
    closing.requestUnlessClosing([&] { ran << "end"; });
    EXPECT_EQ(ran, (QStringList{"close", "end"}));
}

struct KeptRow {
    std::string name;
    // In order: "c" + label for a close request, "e" + label for an End.
    QStringList requests;
    QStringList ran;
};
void PrintTo(const KeptRow& row, std::ostream* os) {
    *os << row.name;
}

class KeptEndingTest : public testing::TestWithParam<KeptRow> {};

// Requests during a box inside a box: nothing runs before the outermost handling is over, then
// one ending, once.
TEST_P(KeptEndingTest, RunsOnceWhenTheOutermostHandlingHasEnded) {
    DeferredClose closing;
    QStringList ran;
    {
        const DeferredClose::Scope outer(closing);
        {
            const DeferredClose::Scope inner(closing);
            for (const QString& request : GetParam().requests) {
                const auto ending = [&ran, label = request.mid(1)] { ran << label; };
                if (request.startsWith('c')) {
                    EXPECT_FALSE(closing.request(ending));
                } else {
                    closing.requestUnlessClosing(ending);
                }
            }
        }
        EXPECT_TRUE(ran.isEmpty()) << "ran inside the outer handling";
    }
    EXPECT_EQ(ran, GetParam().ran);
    const DeferredClose::Scope later(closing);
    EXPECT_EQ(ran, GetParam().ran);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeptEndingTest,
    testing::Values(KeptRow{"OneClose", {"c1"}, {"1"}},
                    KeptRow{"ALaterCloseTakesThePlaceOfAnEarlierOne", {"c1", "c2"}, {"2"}},
                    KeptRow{"AnEndAlone", {"e1"}, {"1"}},
                    KeptRow{"ACloseTakesThePlaceOfAnEnd", {"e1", "c2"}, {"2"}},
                    KeptRow{"AnEndNeverTakesThePlaceOfAClose", {"c1", "e2"}, {"1"}}),
    RowName());

using ClosingTest = CoreFixture;

// As a termination signal during the operator's "Error 03" box: the command's last steps run,
// then the server ends as closing the window does.
TEST_F(ClosingTest, ARequestWhileACommandWaitsInItsBoxEndsTheServerAfterTheCommand) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    roster().add(ann.entry("Ann"));
    bool ranAtOnce = true;
    int focusAtEnd = -1;
    view.onBox = [&](const FakeServerView::Box&) {
        ranAtOnce = server->requestClose([&] {
            focusAtEnd = view.focusMessageCount;
            server->onWindowClose();
        });
        EXPECT_FALSE(view.programEnded);
    };

    server->sendChat();

    EXPECT_FALSE(ranAtOnce);
    EXPECT_EQ(focusAtEnd, 1);
    EXPECT_TRUE(view.programEnded);
    EXPECT_TRUE(ann.waitFor(1));
    EXPECT_EQ(ann.received(), QStringList{"Kill" + ownEntry()});
}

// The tray's End while the operator's box is open: its question comes once the box is answered.
TEST_F(ClosingTest, EndChosenWhileACommandWaitsInItsBoxAsksAfterTheCommand) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    roster().add(ann.entry("Ann"));
    view.onBox = [&](const FakeServerView::Box& box) {
        if (!box.question) {
            server->endServer();
            EXPECT_EQ(view.boxTitles(), QStringList{"Error 03"});
        }
    };

    server->sendChat();

    EXPECT_EQ(view.boxTitles(), (QStringList{"Error 03", "Please Wait !"}));
    EXPECT_TRUE(view.programEnded);
    EXPECT_TRUE(ann.waitFor(1));
    EXPECT_EQ(ann.received(), QStringList{"Kill" + ownEntry()});
}

// As a termination signal that a box's event loop delivers in the middle of a datagram's
// handling: the rest of that handling, its log line, comes before the log is closed.
TEST_F(ClosingTest, ARequestDuringTheHandlingOfADatagramWaitsForItsEnd) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    roster().add(ann.entry("Ann"));
    bool endedInside = true;
    view.onTranscript = [&] {
        server->requestClose([&] { server->onWindowClose(); });
        endedInside = view.programEnded;
    };

    ann.send(QStringLiteral("Hello"), serverPort());
    ASSERT_TRUE(waitUntil([&] { return view.programEnded; }));

    EXPECT_FALSE(endedInside);
    EXPECT_EQ(logTexts(), QStringList{"Hello"});
    EXPECT_TRUE(ann.waitFor(1));
    EXPECT_EQ(ann.received(), QStringList{"Kill" + ownEntry()});
}

TEST_F(ClosingTest, ARequestBetweenHandlingsEndsTheServerAtOnce) {
    EXPECT_TRUE(server->requestClose([&] { server->onWindowClose(); }));
    EXPECT_TRUE(view.programEnded);
}

}  // namespace
