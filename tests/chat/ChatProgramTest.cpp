/*
 * Runs the chat program inside the test process, with UDP sockets of the test playing the server
 * and another member. Tests enter through the join dialog, either field by field or with the
 * fixture's join(), then send protocol lines as the server or as Cy and look at the dialog,
 * window, member list and transcript. What the program sends is read from the sockets' received
 * lists, which grow until they are cleared, so the counts waited for are totals. Network effects
 * are awaited, while effects of a click or a call are mostly checked at once.
 */
#include "ChatFixture.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "chat/JoinSettings.h"

#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QProgressBar>
#include <QSignalSpy>

namespace {

// The server's refusal exactly as it goes over the wire, odd spelling included; it must not be
// corrected here, since the program has to recognise these words.
const QString kRefusal = QString::fromUtf8("×××You Were Refused Conection .");

using ChatProgramTest = ChatFixture;

TEST_F(ChatProgramTest, JoinsThroughTheDialogAndOffersTheSameNextTime) {
    program().start();
    EXPECT_TRUE(dialog().isVisible());
    fillAndJoin();
    ASSERT_TRUE(m_server.waitFor(1));
    EXPECT_TRUE(
        dialog().statusText().startsWith(QStringLiteral("Waiting for the server at 127.0.0.1:")));
    // Checked before any answer is sent: while the request is pending, progress shows and the
    // fields are locked.
    EXPECT_TRUE(find<QProgressBar>(dialog(), "joinProgress")->isVisible());
    EXPECT_FALSE(find<QLineEdit>(dialog(), "handle")->isEnabled());

    answer("Server" + bob());
    answer("Up" + cy());
    ASSERT_TRUE(waitUntil([&] { return window().members().count() == 2; }));
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(window().members().ownText(),
              QStringLiteral("Ann (you, 127.0.0.2:%1)")
                  .arg(program().session()->ownEntry().section('/', 2)));
    // Two ways of counting meet here. The list widget has your own line at row 0, while rowText()
    // and isChecked() number the other members from 0. Bob is thus rowText(0) but the widget's
    // item 1, and Cy is rowText(1) but item 2.
    EXPECT_EQ(window().members().list()->item(0)->text(), window().members().ownText());
    EXPECT_TRUE(
        window().members().rowText(0).startsWith(QStringLiteral("Bob (the server, 127.0.0.1:")));
    EXPECT_TRUE(window().members().rowText(1).startsWith(QStringLiteral("Cy (127.0.0.3:")));
    EXPECT_TRUE(window().members().isChecked(0));
    EXPECT_TRUE(window().members().isChecked(1));
    EXPECT_TRUE(shows("-- Joined the server " + bob() + "."));
    EXPECT_TRUE(shows("-- " + cy() + " is here ."));

    const JoinRequest remembered = JoinSettings::load(settingsFile());
    EXPECT_EQ(remembered.serverAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(remembered.serverPort, m_server.port());
    EXPECT_EQ(remembered.handle, QStringLiteral("Ann"));
    EXPECT_EQ(remembered.ownAddress, QStringLiteral("127.0.0.2"));
    // The first program is destroyed before the second is made, so what the dialog then offers can
    // come only from what was stored, not from widgets still alive.
    m_program.reset();
    makeProgram();
    program().start();
    EXPECT_EQ(find<QLineEdit>(dialog(), "serverAddress")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(find<QSpinBox>(dialog(), "serverPort")->value(), m_server.port());
    EXPECT_EQ(find<QLineEdit>(dialog(), "handle")->text(), QStringLiteral("Ann"));
    EXPECT_EQ(find<QComboBox>(dialog(), "ownAddress")->currentText(), QStringLiteral("127.0.0.2"));
}

TEST_F(ChatProgramTest, FieldsThatMakeNoJoinAreSaidAndNothingIsSent) {
    program().start();
    find<QLineEdit>(dialog(), "serverAddress")->setText(QStringLiteral("server.lan"));
    find<QLineEdit>(dialog(), "handle")->setText(QStringLiteral("Ann"));
    find<QPushButton>(dialog(), "join")->click();
    EXPECT_TRUE(dialog().statusText().contains(QStringLiteral("four numbers with dots")));
    // No session object exists after the refused click, so there is nothing that could have sent a
    // request.
    EXPECT_EQ(program().session(), nullptr);
    // The handle field takes no "/" and no more than 10 characters.
    QLineEdit* handle = find<QLineEdit>(dialog(), "handle");
    handle->clear();
    // The slash is dropped and the rest cut at ten characters: "A/nn-and-a-long-name" loses its
    // "/" and "Ann-and-a-" is what fits.
    QTest::keyClicks(handle, QStringLiteral("A/nn-and-a-long-name"));
    EXPECT_EQ(handle->text(), QStringLiteral("Ann-and-a-"));
}

// One way a join can fail. The own address decides whether a socket can be opened at all, the
// answer what comes back, and each of the words must appear in the dialog's status.
struct Outcome {
    const char* name;
    // What the server does with the join request; empty: nothing.
    QString answer;
    QString ownAddress;
    QStringList words;
};

class JoinOutcomeTest : public ChatFixture, public testing::WithParamInterface<Outcome> {};

TEST_P(JoinOutcomeTest, IsSaidInTheDialogWithTheFieldsBackToTryAgain) {
    program().start();
    fillAndJoin(GetParam().ownAddress);
    // With no answer given, the row goes straight to the wait below: either the program's own time
    // limit or the failure to open the socket has to end the attempt.
    if (!GetParam().answer.isEmpty()) {
        ASSERT_TRUE(m_server.waitFor(1));
        answer(GetParam().answer);
    }
    // The handle field is locked while a join is pending, so its return is taken as the sign that
    // the attempt is over. The status text is read only after that.
    ASSERT_TRUE(waitUntil([&] { return find<QLineEdit>(dialog(), "handle")->isEnabled(); }));
    for (const QString& words : GetParam().words) {
        EXPECT_TRUE(dialog().statusText().contains(words)) << dialog().statusText().toStdString();
    }
    EXPECT_FALSE(find<QProgressBar>(dialog(), "joinProgress")->isVisible());
    EXPECT_EQ(find<QPushButton>(dialog(), "join")->text(), QStringLiteral("&Try again"));
    EXPECT_FALSE(window().isVisible());

    // Trying again is a new join request.
    m_server.clear();
    find<QPushButton>(dialog(), "join")->click();
    if (GetParam().ownAddress == QStringLiteral("127.0.0.2")) {
        EXPECT_TRUE(m_server.waitFor(1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, JoinOutcomeTest,
    testing::Values(
        Outcome{"Refused",
                kRefusal,
                QStringLiteral("127.0.0.2"),
                {QStringLiteral("this address is not on the server's admission list (127.0.0.2)")}},
        Outcome{"NoAnswer",
                {},
                QStringLiteral("127.0.0.2"),
                {QStringLiteral("No answer from the server at 127.0.0.1:"),
                 QStringLiteral("a firewall may block UDP port"),
                 QStringLiteral("\"The firewall\" in the README")}},
        // An address this host has not (any more): the socket can not be opened.
        Outcome{"CanNotOpen",
                {},
                QStringLiteral("192.0.2.1"),
                {QStringLiteral("Can not open a UDP port on 192.0.2.1:")}}),
    RowName());

TEST_F(ChatProgramTest, ChatArrivesVisiblyAndGoesToTheTickedMembers) {
    ASSERT_NO_FATAL_FAILURE(join());
    // The escape character comes out as the two visible characters "^[", so a message can not act
    // as a terminal sequence or hide part of itself.
    m_server.sendTo(QStringLiteral("From Bob >> hi\x1b[2J"), QStringLiteral("127.0.0.2"), port());
    // Cy sends text in the shape of the program's own notices. The transcript is to put "| "
    // before it, which keeps it apart from a real "-- Dee is here ." notice.
    m_cy.sendTo(QStringLiteral("-- Dee is here ."), QStringLiteral("127.0.0.2"), port());
    EXPECT_TRUE(shows(QStringLiteral("From Bob >> hi^[[2J")));
    EXPECT_TRUE(shows(QStringLiteral("| -- Dee is here .")));

    type(QStringLiteral("hello"));
    ASSERT_TRUE(m_server.waitFor(1));
    ASSERT_TRUE(m_cy.waitFor(1));
    EXPECT_EQ(m_server.received(), QStringList{QStringLiteral("From Ann >> hello")});
    EXPECT_EQ(m_cy.received(), QStringList{QStringLiteral("From Ann >> hello")});
    // One line for the line sent, however many got it.
    EXPECT_TRUE(shows(QStringLiteral("To everybody> hello")));
    // Searches for "> hello", which would also match the "From Ann >> hello" form. A copy per
    // recipient or an echo of the wire text would both raise the count above 1.
    EXPECT_EQ(transcript().count(QStringLiteral("> hello")), 1);
    EXPECT_TRUE(window().message().edit()->text().isEmpty());

    // Cy's box cleared (the list's row 2, below your own and the server's): client to client
    // goes only where it is ticked.
    window().members().list()->item(2)->setCheckState(Qt::Unchecked);
    // That Cy does not get this is shown further down: Cy's second datagram has to be "everybody".
    // In the same way "nobody" must be absent from the server's full list at the end.
    type(QStringLiteral("only Bob"));
    ASSERT_TRUE(m_server.waitFor(2));
    EXPECT_TRUE(shows(QStringLiteral("To Bob> only Bob")));
    find<QPushButton>(window(), "none")->click();
    EXPECT_FALSE(window().members().isChecked(0));
    type(QStringLiteral("nobody"));
    EXPECT_TRUE(shows(QStringLiteral("Nobody is ticked")));
    find<QPushButton>(window(), "all")->click();
    type(QStringLiteral("everybody"));
    ASSERT_TRUE(m_cy.waitFor(2));
    ASSERT_TRUE(m_server.waitFor(3));
    EXPECT_EQ(m_cy.received().last(), QStringLiteral("From Ann >> everybody"));
    EXPECT_EQ(m_server.received(), (QStringList{QStringLiteral("From Ann >> hello"),
                                                QStringLiteral("From Ann >> only Bob"),
                                                QStringLiteral("From Ann >> everybody")}));
}

TEST_F(ChatProgramTest, TextTheCodePageCanNotCarryIsNamedAndNotSent) {
    ASSERT_NO_FATAL_FAILURE(join());
    MessageLine& line = window().message();
    line.edit()->setText(QString::fromUtf8("price 5€ 😀"));
    // Characters that can not be sent are listed with their code points. The second lies beyond
    // U+FFFF and takes two UTF-16 units, yet must be named as one character.
    EXPECT_TRUE(line.problemText().contains(QString::fromUtf8("€ (U+20AC), 😀 (U+1F600)")))
        << line.problemText().toStdString();
    EXPECT_FALSE(find<QPushButton>(window(), "send")->isEnabled());
    // Return must be refused as the disabled button is. The text stays in the field, so that the
    // user can mend it instead of typing it again.
    QTest::keyClick(line.edit(), Qt::Key_Return);
    EXPECT_EQ(line.edit()->text(), QString::fromUtf8("price 5€ 😀"));

    // Sixty characters are cut to fifty even though they were set by the program and not typed.
    // The counter reads "50/50" at the limit.
    line.edit()->setText(QString(60, 'x'));
    EXPECT_EQ(line.edit()->text().size(), 50);
    EXPECT_EQ(line.counterText(), QStringLiteral("50/50"));
    type(QString::fromUtf8("円で5つ"));
    ASSERT_TRUE(m_server.waitFor(1));
    EXPECT_EQ(m_server.received(), QStringList{QString::fromUtf8("From Ann >> 円で5つ")});
}

// The roster a join brings is one line, whatever its size; the members come one by one after.
TEST_F(ChatProgramTest, TheRosterOfAJoinIsOneLine) {
    ASSERT_NO_FATAL_FAILURE(start());
    answer("Server" + bob());
    // Twelve members, M0 to M11. The summary names the first ten and counts the rest, 12 - 10 = 2.
    // The member count checked below is 13, because the server Bob is in the list as well.
    for (int member = 0; member < 12; ++member) {
        answer(QStringLiteral("UpM%1/127.0.0.5/%2").arg(member).arg(2000 + member));
    }
    EXPECT_TRUE(shows(QStringLiteral(
        "-- 12 members are here: M0, M1, M2, M3, M4, M5, M6, M7, M8, M9 and 2 more .")));
    EXPECT_EQ(window().members().count(), 13);
    // The summary says "are here", so this finds just the notices for single members, of which
    // there must be none.
    EXPECT_FALSE(transcript().contains(QStringLiteral("is here")));
}

// Nothing listed after the session's end is true any more: the list is empty until a join.
TEST_F(ChatProgramTest, TheListIsEmptiedWhenTheSessionEnds) {
    ASSERT_NO_FATAL_FAILURE(join());
    program().leave();
    // Asks the list widget itself, not members().count(), because the widget also holds your own
    // row. A row left behind for yourself would show up here.
    EXPECT_EQ(window().members().list()->count(), 0);
    EXPECT_TRUE(window().members().ownText().isEmpty());

    find<QPushButton>(window(), "joinAgain")->click();
    // Two datagrams since the join: the leave notice and the new request. Cy is not announced
    // again, so the list must hold Bob alone afterwards.
    ASSERT_TRUE(m_server.waitFor(2));
    answer("Server" + bob());
    ASSERT_TRUE(waitUntil([&] { return window().members().count() == 1; }));
    EXPECT_FALSE(window().members().ownText().isEmpty());
    // A "Kill" that names the server's own entry ends the session from the other side. It has to
    // empty the list just as leaving does.
    answer("Kill" + bob());
    ASSERT_TRUE(waitUntil([&] { return window().members().list()->count() == 0; }));
}

// The counter counts characters, as the limit does; the own line in the transcript is what the
// others read, where the code page's table maps a character to another one.
TEST_F(ChatProgramTest, CountsCharactersAndShowsOwnLinesAsTheyWentOut) {
    ASSERT_NO_FATAL_FAILURE(join());
    MessageLine& line = window().message();
    // The emoji takes two UTF-16 units, so this QString has size 5. The counter must still say 4,
    // for a, b, the emoji and c.
    line.edit()->setText(QString::fromUtf8("ab😀c"));
    EXPECT_EQ(line.counterText(), QStringLiteral("4/50"));

    // Item 2 is Cy, below Ann and Bob. With Cy unticked the line goes to Bob alone and is labelled
    // "To Bob>".
    window().members().list()->item(2)->setCheckState(Qt::Unchecked);
    type(QString::fromUtf8("〜3時 ¥500"));
    ASSERT_TRUE(m_server.waitFor(1));
    // The encoding maps the wave dash to the full-width tilde and the yen sign to a backslash. The
    // transcript must show these mapped characters, not the typed ones, so that both sides read
    // the same line.
    EXPECT_EQ(m_server.received(), QStringList{QString::fromUtf8("From Ann >> ～3時 \\500")});
    EXPECT_TRUE(shows(QString::fromUtf8("To Bob> ～3時 \\500")));
    EXPECT_FALSE(transcript().contains(QString::fromUtf8("〜"))) << transcript().toStdString();
}

// The field takes no "/" as it is typed, but a handle can come without typing (the settings
// file, a paste): the Join checks every rule of a handle again, and nothing is sent.
struct HandleRow {
    const char* name;
    QString handle;
    QString rule;
};

class JoinHandleTest : public ChatFixture, public testing::WithParamInterface<HandleRow> {};

TEST_P(JoinHandleTest, IsRefusedAtTheJoinWithTheRuleItBreaks) {
    program().start();
    find<QLineEdit>(dialog(), "serverAddress")->setText(QStringLiteral("127.0.0.1"));
    find<QSpinBox>(dialog(), "serverPort")->setValue(m_server.port());
    // setText() puts the handle in without key events, so the filtering of typed characters is
    // bypassed. The other fields are valid, which leaves the handle as the one reason for a
    // refusal.
    find<QLineEdit>(dialog(), "handle")->setText(GetParam().handle);
    find<QComboBox>(dialog(), "ownAddress")->setCurrentText(QStringLiteral("127.0.0.2"));
    find<QPushButton>(dialog(), "join")->click();
    EXPECT_TRUE(dialog().statusText().contains(GetParam().rule))
        << dialog().statusText().toStdString();
    EXPECT_EQ(program().session(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Handles, JoinHandleTest,
    testing::Values(HandleRow{"Slash", QStringLiteral("A/B"), QStringLiteral("\"/\"")},
                    HandleRow{"SpacesOnly", QStringLiteral("   "), QStringLiteral("only spaces")},
                    HandleRow{"CharactersTheCodePageLacks", QString::fromUtf8("Zoë€"),
                              QString::fromUtf8("ë (U+00EB), € (U+20AC)")}),
    RowName());

// What an input method in its full-width mode commits into the address and port fields is the
// address and the port meant.
TEST_F(ChatProgramTest, FullWidthAddressesAndPortJoinAsTheAsciiOnes) {
    program().start();
    find<QLineEdit>(dialog(), "serverAddress")->setText(QString::fromUtf8("１２７．０．０．１"));
    QString widePort;
    // Shifts each ASCII digit to its full-width form by its distance from zero: '1' is U+0031, 1
    // above '0', and becomes U+FF11, 1 above U+FF10.
    for (const QChar digit : QString::number(m_server.port())) {
        widePort += QChar(char16_t(digit.unicode() - u'0' + u'０'));
    }
    // The spin box takes its text through an inner line edit, and the commit event has to reach
    // that one. Selecting everything first makes the committed text replace the old port instead
    // of being added to it.
    auto* portEdit = find<QSpinBox>(dialog(), "serverPort")->findChild<QLineEdit*>();
    ASSERT_NE(portEdit, nullptr);
    portEdit->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(widePort);
    QCoreApplication::sendEvent(portEdit, &commit);
    EXPECT_EQ(find<QSpinBox>(dialog(), "serverPort")->value(), m_server.port());
    find<QLineEdit>(dialog(), "handle")->setText(QStringLiteral("Ann"));
    find<QComboBox>(dialog(), "ownAddress")
        ->setCurrentText(QString::fromUtf8("１２７．０．０．２　"));
    find<QPushButton>(dialog(), "join")->click();
    ASSERT_TRUE(m_server.waitFor(1));
    EXPECT_TRUE(m_server.received().at(0).startsWith(QStringLiteral("StartByteAnn/127.0.0.2/")))
        << m_server.received().at(0).toStdString();
}

TEST_F(ChatProgramTest, MembersThatComeAndGoHaveLinesOfTheirOwn) {
    ASSERT_NO_FATAL_FAILURE(join());
    // The roster of the join is told: who comes after is a line of its own.
    ASSERT_TRUE(shows("-- " + cy() + " is here ."));
    UdpClient dee(QStringLiteral("127.0.0.4"));
    answer("Up" + dee.entry(QStringLiteral("Dee")));
    EXPECT_TRUE(shows("-- " + dee.entry(QStringLiteral("Dee")) + " is here ."));
    answer("Kill" + cy());
    EXPECT_TRUE(shows("-- " + cy() + " has left ."));
    // Bob and Dee are left. Cy's row closed up, so Dee, who came after Cy, is now at index 1.
    ASSERT_EQ(window().members().count(), 2);
    EXPECT_TRUE(window().members().rowText(1).startsWith(QStringLiteral("Dee (127.0.0.4:")));
}

// The member list holds what the session's list holds, as many entries as a server's roster,
// the server's own among them; the members beyond are said instead.
TEST_F(ChatProgramTest, AsManyMembersAsAServerHoldsAreListedAndTheNextIsSaidNotToBe) {
    // Bob and Cy already take two entries, so of the kMost members announced here the last two
    // find no room.
    constexpr qsizetype kMost = MemberList::kMostMembers;
    ASSERT_NO_FATAL_FAILURE(join());
    for (int member = 0; member < MemberList::kMostMembers; ++member) {
        answer(QStringLiteral("UpM%1/127.0.0.5/%2").arg(member).arg(2000 + member));
        // Waits after each hundred. At member 99 a hundred have been announced, and with Bob and
        // Cy the list holds 102, which is member + 3. The minimum with kMost covers the last
        // rounds, when the list no longer grows.
        if (member % 100 == 99) {
            // Paced like a server's bursts, so that the kernel keeps every datagram.
            ASSERT_TRUE(waitUntil([&] {
                return window().members().count() == std::min<qsizetype>(member + 3, kMost);
            }));
        }
    }
    // M0 to M(kMost - 3) fill the list beside Bob and Cy, so M(kMost - 2) is the first to be left
    // out and gets the long notice. The port follows the number: 2000 + kMost - 2. The one after
    // it is found by the short wording.
    EXPECT_TRUE(shows(QStringLiteral("The member list is full (%1 entries): M%2/127.0.0.5/%3 "
                                     "is not listed .")
                          .arg(kMost)
                          .arg(kMost - 2)
                          .arg(2000 + kMost - 2)));
    EXPECT_TRUE(shows(
        QStringLiteral("M%1/127.0.0.5/%2 is not listed .").arg(kMost - 1).arg(2000 + kMost - 1)));
    EXPECT_EQ(window().members().count(), kMost);
}

TEST_F(ChatProgramTest, TheServersEndIsSaidAndJoinAgainJoinsAnew) {
    ASSERT_NO_FATAL_FAILURE(join());
    answer("Kill" + bob());
    ASSERT_TRUE(waitUntil([&] { return !window().bannerText().isEmpty(); }));
    // The banner carries the server's whole entry, and the message field is locked because there
    // is no session to send through.
    EXPECT_EQ(window().bannerText(), "The server " + bob() + " has ended the chat.");
    EXPECT_FALSE(window().message().isEnabled());
    EXPECT_TRUE(find<QPushButton>(window(), "joinAgain")->isVisible());

    find<QPushButton>(window(), "joinAgain")->click();
    ASSERT_TRUE(m_server.waitFor(1));
    EXPECT_TRUE(m_server.received().at(0).startsWith(QStringLiteral("StartByteAnn/127.0.0.2/")));
    // The dialog comes back to show the new attempt. The window's banner goes and the message
    // field opens again once the server has answered.
    EXPECT_TRUE(dialog().isVisible());
    answer("Server" + bob());
    ASSERT_TRUE(waitUntil([&] { return window().bannerText().isEmpty(); }));
    EXPECT_TRUE(window().message().isEnabled());
}

TEST_F(ChatProgramTest, QuitSendsTheLeaveNoticeOnce) {
    ASSERT_NO_FATAL_FAILURE(join());
    // Copied before the quit, since the entry belongs to the session that quitting ends.
    const QString own = program().session()->ownEntry();
    QSignalSpy finished(&program(), &ChatProgram::finished);
    program().quit();
    // The end of the desktop session and a signal after it tell nobody twice.
    program().leave();
    program().quit();
    // Both calls of quit() announce the end and leave() does not, hence 2. Just the notice to the
    // server is limited to one.
    EXPECT_EQ(finished.size(), 2);
    // The socket's own marker closes the list. A second leave notice sent by the later calls would
    // take the marker's place among the first two datagrams and fail the comparison.
    m_server.sendTo(QStringLiteral("marker"), m_server.address(), m_server.port());
    ASSERT_TRUE(m_server.waitFor(2));
    EXPECT_EQ(m_server.received(), (QStringList{"EndByte" + own, QStringLiteral("marker")}));
}

TEST_F(ChatProgramTest, ClosingTheWindowWithoutATrayQuitsAndLeaves) {
    ASSERT_NO_FATAL_FAILURE(join());
    // A precondition: this test is about closing the window when there is no tray to stay in, so
    // it does not go on where one is found.
    ASSERT_FALSE(program().tray().isAvailable());
    QSignalSpy finished(&program(), &ChatProgram::finished);
    window().close();
    EXPECT_EQ(finished.size(), 1);
    ASSERT_TRUE(m_server.waitFor(1));
    EXPECT_TRUE(m_server.received().at(0).startsWith(QStringLiteral("EndByteAnn/")));
}

// The next run with the same server shows what was said, below a line that says until when.
TEST_F(ChatProgramTest, TheNextJoinShowsTheHistoryOfThisServer) {
    ASSERT_NO_FATAL_FAILURE(join());
    m_cy.sendTo(QStringLiteral("From Cy >> before the restart"), QStringLiteral("127.0.0.2"),
                port());
    ASSERT_TRUE(shows(QStringLiteral("From Cy >> before the restart")));
    program().quit();
    // The first program is gone before the second starts, so the earlier lines can come only from
    // the stored history.
    m_program.reset();
    // The leave notice of the first run is awaited and then cleared. Arriving late, it could be
    // taken for the first datagram of the next join.
    ASSERT_TRUE(m_server.waitFor(1));
    m_server.clear();

    makeProgram();
    ASSERT_NO_FATAL_FAILURE(join());
    ASSERT_TRUE(shows(QStringLiteral("-- Joined the server ") + bob()));
    const QString shown = transcript();
    const qsizetype header = shown.indexOf(QStringLiteral("-- Earlier with this server, until "));
    ASSERT_GE(header, 0) << shown.toStdString();
    const qsizetype earlier = shown.indexOf(QStringLiteral("From Cy >> before the restart"));
    EXPECT_GT(earlier, header);
    // The line keeps its date.
    EXPECT_EQ(shown.mid(earlier - 20, 2), QStringLiteral("20"));
    // The history holds a "Joined" line from the first run as well. Searching from the end finds
    // the one of this run, which must stand below the earlier lines.
    EXPECT_GT(shown.lastIndexOf(QStringLiteral("-- Joined the server ")), earlier);

    // Joined again in the same run: what is on the screen is not shown twice.
    program().leave();
    find<QPushButton>(window(), "joinAgain")->click();
    ASSERT_TRUE(m_server.waitFor(2));
    answer("Server" + bob());
    // Once in the history shown, once for each join of this run.
    ASSERT_TRUE(waitUntil([&] { return transcript().count(QStringLiteral("-- Joined")) == 3; }));
    EXPECT_EQ(transcript().count(QStringLiteral("-- Earlier with this server")), 1);
}

TEST_F(ChatProgramTest, ACorruptHistoryIsSaidAndTheJoinGoesOn) {
    // The folder is made here because the file must be in place before the program has run for the
    // first time. The name has to be the one the program looks for, the server's address and port,
    // or the history would simply be missing instead of corrupt.
    ASSERT_TRUE(QDir().mkpath(historyFolder()));
    QFile spoiled(QDir(historyFolder())
                      .filePath(QStringLiteral("127.0.0.1-%1.history").arg(m_server.port())));
    ASSERT_TRUE(spoiled.open(QIODevice::WriteOnly));
    // The bytes FF and FE occur nowhere in UTF-8, so the file can not be read as text from its
    // first byte on.
    spoiled.write("\xff\xfe garbage\n");
    spoiled.close();
    ASSERT_NO_FATAL_FAILURE(join());
    EXPECT_TRUE(shows(QStringLiteral("could not be read: it is not UTF-8 text . It starts anew.")));
    // Sending still works after the failed read, so an unreadable history costs the user the old
    // lines and not the chat.
    type(QStringLiteral("still here"));
    EXPECT_TRUE(shows(QStringLiteral("To everybody> still here")));
}

}  // namespace
