/*
 * Runs startServer against a recording view, a loopback UDP endpoint and a roster, and checks what
 * a start or a refusal leaves in them. The view supplies handle and port as text and takes back
 * the caption, the boxes and the started mark. A good start binds the endpoint and puts the
 * server's own entry at roster position 0, while a refusal shows one box and leaves the roster
 * empty. Two tests then start again on the same objects, because a refusal must not block a later
 * try.
 */
#include "FakeServerView.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "core/Roster.h"
#include "core/ServerStart.h"
#include "net/UdpEndpoint.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so no bound port or roster entry carries over.
class ServerStartTest : public testing::Test {
protected:
    FakeServerView view;
    UdpEndpoint endpoint{QHostAddress::LocalHost};
    Roster roster;
};

TEST_F(ServerStartTest, MakesTheServerEntryZeroWithThePortReadBack) {
    view.handle = QStringLiteral("Bob");
    view.port = QStringLiteral("0");  // the system picks the port: only the read-back knows it
    ASSERT_TRUE(startServer(view, endpoint, roster));

    const QString port = QString::number(endpoint.localPort());
    EXPECT_TRUE(view.started);
    EXPECT_EQ(roster.count(), 1);
    EXPECT_EQ(roster.at(0), "Bob/127.0.0.1/" + port);
    EXPECT_EQ(view.captionText, "Tavrik Server Edition 1.06(127.0.0.1/" + port + ")");
    // An ASSERT, because boxes[0] below would read past the end of an empty list.
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].title, QStringLiteral("Server Start"));
    EXPECT_EQ(view.boxes[0].text, "IP:127.0.0.1/Port:" + port + " .\r\nThis Server Starts .");
    EXPECT_EQ(view.focusMessageCount, 1);
}

TEST_F(ServerStartTest, AnEmptyHandleStillStarts) {
    view.port = QStringLiteral("0");
    ASSERT_TRUE(startServer(view, endpoint, roster));
    EXPECT_TRUE(roster.at(0).startsWith(QStringLiteral("/127.0.0.1/")));
}

TEST_F(ServerStartTest, AHandleWithASlashIsRefusedBeforeThePortIsOpened) {
    view.handle = QStringLiteral("A/B");
    // The system could open this port, so the handle alone accounts for the refusal.
    view.port = QStringLiteral("0");
    EXPECT_FALSE(startServer(view, endpoint, roster));
    EXPECT_FALSE(view.started);
    EXPECT_FALSE(endpoint.isBound());
    EXPECT_EQ(roster.count(), 0);
    EXPECT_EQ(view.captionText, QStringLiteral("Tavrik Server Edition 1.06"));
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].title, QStringLiteral("Server Start"));
    EXPECT_TRUE(view.boxes[0].text.contains(QStringLiteral("A/B")));
    EXPECT_TRUE(view.boxes[0].text.contains(QStringLiteral("\"/\"")));

    // The refusal's box is still in the list, so only the result and the new entry are checked
    // from here.
    view.handle = QStringLiteral("AB");
    EXPECT_TRUE(startServer(view, endpoint, roster));
    EXPECT_TRUE(roster.at(0).startsWith(QStringLiteral("AB/127.0.0.1/")));
}

// Every rule of a handle holds for the server's own, which every member is sent; the box names the
// rule, and nothing starts until the operator gives another handle.
struct RefusedHandle {
    const char* name;
    QString handle;
    QString rule;  // a piece of the box's text
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// beside the fixture's.
class ServerStartHandle : public ServerStartTest,
                          public testing::WithParamInterface<RefusedHandle> {};

TEST_P(ServerStartHandle, IsRefusedWithItsRuleBeforeThePortIsOpened) {
    view.handle = GetParam().handle;
    view.port = QStringLiteral("0");
    EXPECT_FALSE(startServer(view, endpoint, roster));
    EXPECT_FALSE(endpoint.isBound());
    EXPECT_EQ(roster.count(), 0);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].title, QStringLiteral("Server Start"));
    EXPECT_TRUE(view.boxes[0].text.contains(GetParam().rule)) << view.boxes[0].text.toStdString();
}

// The code page row expects both foreign characters, in order and with their code points, but not
// the "Zo" before them. The last row holds 11 kana, 33 bytes in UTF-8, so its rule counts
// characters, not bytes.
INSTANTIATE_TEST_SUITE_P(
    Handles, ServerStartHandle,
    testing::Values(RefusedHandle{"OnlySpaces", QStringLiteral("   "), QStringLiteral("spaces")},
                    RefusedHandle{"OnlyIdeographicSpaces", QString::fromUtf8("　　"),
                                  QStringLiteral("spaces")},
                    RefusedHandle{"CharactersTheCodePageLacks", QString::fromUtf8("Zoë€"),
                                  QString::fromUtf8("ë (U+00EB), € (U+20AC)")},
                    RefusedHandle{"ElevenCharacters", QString::fromUtf8("あいうえおかきくけこさ"),
                                  QStringLiteral("11 characters")}),
    RowName());

// What an input method in its full-width mode makes of the digits is the port meant: "０" lets
// the system pick one, as "0" does.
TEST_F(ServerStartTest, FullWidthDigitsAreThePortMeant) {
    view.handle = QString::fromUtf8("ボブ");
    view.port = QString::fromUtf8("０");
    ASSERT_TRUE(startServer(view, endpoint, roster));
    EXPECT_NE(endpoint.localPort(), 0);
    EXPECT_EQ(roster.at(0),
              QString::fromUtf8("ボブ/127.0.0.1/") + QString::number(endpoint.localPort()));
}

struct Unopenable {
    const char* name;
    // The text "in use" is a mark, not a port: the test swaps it for the number its own holder
    // got, which is unknown until it runs.
    QString port;
};

class ServerStartFailure : public ServerStartTest,
                           public testing::WithParamInterface<Unopenable> {};

TEST_P(ServerStartFailure, IsToldAndChangesNothingSoTheOperatorCanTryAgain) {
    // Lives to the end of the test, so its port stays taken during the first try.
    UdpEndpoint holder(QHostAddress::LocalHost);
    ASSERT_TRUE(holder.bind(QStringLiteral("0")).ok());
    view.handle = QStringLiteral("Bob");
    view.port = GetParam().port == "in use" ? QString::number(holder.localPort()) : GetParam().port;

    EXPECT_FALSE(startServer(view, endpoint, roster));
    EXPECT_FALSE(view.started);
    EXPECT_EQ(roster.count(), 0);
    EXPECT_EQ(view.captionText, QStringLiteral("Tavrik Server Edition 1.06"));
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].title, QStringLiteral("Server Start"));
    // The box quotes the port as typed, so the empty row gives "Port", two spaces, then "Could Not
    // Be Opened .".
    EXPECT_TRUE(view.boxes[0].text.startsWith("Port " + view.port + " Could Not Be Opened ."));

    // Same endpoint and roster as the failed try: a count of 1 shows that it left no entry behind.
    view.port = QStringLiteral("0");
    EXPECT_TRUE(startServer(view, endpoint, roster));
    EXPECT_EQ(roster.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, ServerStartFailure,
    testing::Values(Unopenable{"InUse", "in use"}, Unopenable{"NotANumber", "50a0"},
                    Unopenable{"TooLarge", "70000"}, Unopenable{"Empty", ""},
                    Unopenable{"CircledDigitsAreNoDigits", QString::fromUtf8("①②")}),
    RowName());

}  // namespace
