#include "core/DeferredClose.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(DeferredClose, OutsideEveryScopeTheCloseRunsAtOnce) {
    DeferredClose closing;
    int closes = 0;
    EXPECT_TRUE(closing.request([&] { ++closes; }));
    EXPECT_EQ(closes, 1);
}

// A box inside a box: the ending waits for the outermost handling, and runs once.
TEST(DeferredClose, InsideScopesTheLastRequestRunsOnceWhenTheOutermostEnds) {
    DeferredClose closing;
    QStringList closes;
    {
        const DeferredClose::Scope outer(closing);
        {
            const DeferredClose::Scope inner(closing);
            EXPECT_FALSE(closing.request([&] { closes << "first"; }));
        }
        EXPECT_TRUE(closes.isEmpty()) << "ran inside the outer handling";
        EXPECT_FALSE(closing.request([&] { closes << "second"; }));
    }
    EXPECT_EQ(closes, QStringList{"second"});
    const DeferredClose::Scope later(closing);
    EXPECT_EQ(closes, QStringList{"second"});
}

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

TEST_F(ClosingTest, ARequestBetweenHandlingsEndsTheServerAtOnce) {
    EXPECT_TRUE(server->requestClose([&] { server->onWindowClose(); }));
    EXPECT_TRUE(view.programEnded);
}

}  // namespace
