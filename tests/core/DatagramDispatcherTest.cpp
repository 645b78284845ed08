/*
 * Sends datagrams to a server over loopback UDP and checks what each leads to: transcript and log
 * lines, boxes, replies to the clients and changes in the roster. A test opens client sockets at
 * loopback addresses, sends, waits until the server has handled the stated number of datagrams,
 * and then reads the results. That number counts from the start of the test, so a second wait asks
 * for 2. The roster begins with the server's own entry, hence a count of 1 when nobody has joined.
 * A join can succeed only after the test has written an admission file that lists the sender.
 */
#include "RowName.h"
#include "core/RosterLimits.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Compared whole with what the clients receive, so the spelling and the three leading signs count.
const QString kRefusal = QStringLiteral("\u00D7\u00D7\u00D7You Were Refused Conection .");
// The break here is a line feed followed by a carriage return, and the box's text is compared with
// it exactly.
const QString kError04Text = QStringLiteral("Error Appeared .\n\rConnection Error .");

using DispatcherTest = CoreFixture;

// --- Classification and payload cutting -------------------------------------------------------

struct ClassificationRow {
    std::string name;
    // Sent from 127.0.0.2; %1 stands for the sender's port.
    QString datagram;
    // The expected transcript, line ends included. Empty marks a row that is not shown as chat;
    // its log lines are then expected in the view's accesses as well.
    QString transcript;
    QStringList logTexts;
    // Compared as it stands: %1 is filled in for the datagram, the transcript and the log texts,
    // but not here.
    QStringList replies;
    bool error04 = false;
};
// GoogleTest finds this function through the row's namespace and prints the name in its messages
// instead of the object's bytes.
void PrintTo(const ClassificationRow& row, std::ostream* os) {
    *os << row.name;
}

// CoreFixture is already a testing::Test, so the suite adds only the parameter interface;
// TestWithParam would bring in that base a second time.
class ClassificationTest : public CoreFixture,
                           public testing::WithParamInterface<ClassificationRow> {};

// An entry is cut at a fixed place, wherever the keyword stands. A join drops nine characters, the
// length of "StartByte": "xxStartByteAnn" loses "xxStartBy" and leaves "teAnn". A leave drops
// seven: "xEndByteAnn" leaves "eAnn". With both keywords present the join wins, so
// "EndByteStartByteAnn" loses nine characters and leaves "artByteAnn".
TEST_P(ClassificationTest, SortsCutsAndReacts) {
    const ClassificationRow& row = GetParam();
    UdpClient ann(QStringLiteral("127.0.0.2"));
    const QString port = QString::number(ann.port());
    // Takes its text by value because QString::replace changes the string in place, and the row is
    // const.
    const auto withPort = [&](QString text) { return text.replace(QStringLiteral("%1"), port); };
    ann.send(withPort(row.datagram), serverPort());
    ASSERT_TRUE(waitHandled(1));

    EXPECT_EQ(view.bringForwardCount, 1);
    EXPECT_EQ(view.transcript, withPort(row.transcript));
    QStringList expectedLog;
    for (const QString& text : row.logTexts) {
        expectedLog << withPort(text);
    }
    EXPECT_EQ(logTexts(), expectedLog);
    // Every log line of a join, a leave or a refusal is shown as it is logged; chat is not.
    EXPECT_EQ(view.accesses, row.transcript.isEmpty() ? expectedLog : QStringList{});
    EXPECT_EQ(takeReceived(ann), row.replies);
    // No row may change the roster: the joins are refused for want of an admission file, and the
    // leave notices name nobody who is on it.
    EXPECT_EQ(roster().count(), 1);
    if (row.error04) {
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_EQ(view.boxes[0].title, QStringLiteral("Error 04"));
        EXPECT_EQ(view.boxes[0].text, kError04Text);
        // A notice does not wait for an answer, so the server goes on with the next datagram while
        // it is shown.
        EXPECT_TRUE(view.boxes[0].notice);
    } else {
        EXPECT_TRUE(view.boxes.empty());
    }
}

// No admission file: every join is refused, which shows the cut entry in the log.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClassificationTest,
    testing::Values(
        ClassificationRow{"ChatText", "Hello", "Hello\r\n", {"Hello"}, {}},
        ClassificationRow{"ChatTextInCp932",
                          QStringLiteral("\u3053\u3093\u306B\u3061\u306F \u00D7"),
                          QStringLiteral("\u3053\u3093\u306B\u3061\u306F \u00D7\r\n"),
                          {QStringLiteral("\u3053\u3093\u306B\u3061\u306F \u00D7")},
                          {}},
        ClassificationRow{"KeywordsAreCaseSensitive",
                          "startbyteAnn/127.0.0.2/%1 endbyte",
                          "startbyteAnn/127.0.0.2/%1 endbyte\r\n",
                          {"startbyteAnn/127.0.0.2/%1 endbyte"},
                          {}},
        // The keyword's first letter is the second byte of a double-byte character (82 53, 83 45):
        // the bytes hold the keyword, the text does not.
        ClassificationRow{"JoinKeywordBehindALeadByteIsChat",
                          QStringLiteral("\uFF14tartByteAnn/127.0.0.2/%1"),
                          QStringLiteral("\uFF14tartByteAnn/127.0.0.2/%1\r\n"),
                          {QStringLiteral("\uFF14tartByteAnn/127.0.0.2/%1")},
                          {}},
        ClassificationRow{"LeaveKeywordBehindALeadByteIsChat",
                          QStringLiteral("\u30A6ndByteAnn/127.0.0.2/%1"),
                          QStringLiteral("\u30A6ndByteAnn/127.0.0.2/%1\r\n"),
                          {QStringLiteral("\u30A6ndByteAnn/127.0.0.2/%1")},
                          {}},
        ClassificationRow{"JoinRequest",
                          "StartByteAnn/127.0.0.2/%1",
                          "",
                          {"Anybody Accessed This Server .  Handle Name = Ann / UserIP = "
                           "127.0.0.2 / UserPort = %1"},
                          {kRefusal}},
        ClassificationRow{"JoinKeywordAfterTextIsCutAtTheTenthCharacter",
                          "xxStartByteAnn/127.0.0.2/%1",
                          "",
                          {"Anybody Accessed This Server .  Handle Name = teAnn / UserIP = "
                           "127.0.0.2 / UserPort = %1"},
                          {kRefusal}},
        ClassificationRow{"BothKeywordsMakeAJoinRequest",
                          "EndByteStartByteAnn/127.0.0.2/%1",
                          "",
                          {"Anybody Accessed This Server .  Handle Name = artByteAnn / UserIP = "
                           "127.0.0.2 / UserPort = %1"},
                          {kRefusal}},
        ClassificationRow{
            "ChatLineHoldingTheJoinKeyword", "From Ann >> StartByte", "", {}, {}, true},
        ClassificationRow{"JoinWithoutANumericPort", "StartByteAnn/127.0.0.2/x", "", {}, {}, true},
        ClassificationRow{"JoinWithOneSlash", "StartByteAnn/5001", "", {}, {}, true},
        ClassificationRow{"LeaveNotice",
                          "EndByteAnn/127.0.0.2/%1",
                          "",
                          {"Ann Cut Off This Conection .  UserIP = 127.0.0.2 / UserPort = %1"},
                          {}},
        ClassificationRow{"LeaveKeywordAfterTextIsCutAtTheEighthCharacter",
                          "xEndByteAnn/127.0.0.2/%1",
                          "",
                          {"eAnn Cut Off This Conection .  UserIP = 127.0.0.2 / UserPort = %1"},
                          {}},
        ClassificationRow{"LeaveWithoutEntry", "EndByte", "", {}, {}, true}),
    RowName());

TEST_F(DispatcherTest, InformModeTwoLeavesTheWindowAlone) {
    server->state().informMode = 2;
    UdpClient ann(QStringLiteral("127.0.0.2"));
    ann.send(QStringLiteral("Hello"), serverPort());
    // The count below is read only once the line has been shown; before that, 0 would prove
    // nothing, since the datagram might not have arrived yet.
    ASSERT_TRUE(waitUntil([&] { return view.transcript == QStringLiteral("Hello\r\n"); }));
    EXPECT_EQ(view.bringForwardCount, 0);
}

// A burst of long lines goes to the view in several pieces: every line whole, in order, in the
// transcript and the run log alike, plain ASCII and decoded text mixed.
TEST_F(DispatcherTest, ABurstOfLongLinesReachesTheTranscriptWholeAndInOrder) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    QString expected;
    QStringList lines;
    for (int i = 0; i < 300; ++i) {
        const QString line = QString::number(i) +
                             (i % 7 == 3 ? QStringLiteral("\u3053") : QString()) +
                             QString(1000, QLatin1Char('a' + i % 26));
        ann.send(line, serverPort());
        lines << line;
        expected += line + QStringLiteral("\r\n");
    }
    ASSERT_TRUE(waitHandled(300));
    EXPECT_EQ(view.transcript, expected);
    EXPECT_EQ(logTexts(), lines);
}

// --- Joins -------------------------------------------------------------------------------------

TEST_F(DispatcherTest, JoinToTheServerAloneGetsOnlyTheServerEntry) {
    writeAdmissionFile({QStringLiteral("127.0.0.2")});
    UdpClient ann(QStringLiteral("127.0.0.2"));
    ann.send("StartByte" + ann.entry("Ann"), serverPort());
    ASSERT_TRUE(waitHandled(1));

    EXPECT_EQ(takeReceived(ann), QStringList{"Server" + ownEntry()});
    EXPECT_EQ(roster().count(), 2);
    // The server's own entry stands at index 0, so the first to join gets index 1.
    EXPECT_EQ(roster().at(1), ann.entry("Ann"));
    EXPECT_EQ(logTexts(),
              QStringList{"Ann Accessed This Server .  UserIP = 127.0.0.2 / UserPort = " +
                          QString::number(ann.port())});
    EXPECT_TRUE(view.boxes.empty());
}

TEST_F(DispatcherTest, JoinTellsTheNewcomerWhoIsThereAndEveryMemberOfTheNewcomer) {
    writeAdmissionFile({QStringLiteral("127.0.0.2")});
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    UdpClient dee(QStringLiteral("127.0.0.4"));
    // Put straight on the roster, without a join, so that these members cause no datagrams or log
    // lines of their own and the one handled below is Ann's.
    roster().add(cy.entry("Cy"));
    roster().add(dee.entry("Dee"));

    ann.send("StartByte" + ann.entry("Ann"), serverPort());
    ASSERT_TRUE(waitHandled(1));

    // The server introduces itself with "Server" and each member with "Up", in roster order. Ann's
    // own entry is missing because she is not on the roster yet when the burst is made up.
    EXPECT_EQ(takeReceived(ann),
              (QStringList{"Server" + ownEntry(), "Up" + cy.entry("Cy"), "Up" + dee.entry("Dee")}));
    EXPECT_EQ(takeReceived(cy), QStringList{"Up" + ann.entry("Ann")});
    EXPECT_EQ(takeReceived(dee), QStringList{"Up" + ann.entry("Ann")});
    EXPECT_EQ(roster().count(), 4);
    EXPECT_EQ(roster().at(3), ann.entry("Ann"));
}

// Every entry names one socket, so the order of the whole burst shows in one place.
TEST_F(DispatcherTest, JoinBurstReachesTheNewcomerBeforeTheMembers) {
    writeAdmissionFile({QStringLiteral("127.0.0.2")});
    UdpClient recorder(QStringLiteral("127.0.0.2"));
    UdpClient sender(QStringLiteral("127.0.0.2"));
    // Ann, Cy and Dee all get the recorder's address and port, so whatever the server sends to any
    // of them lands in one queue.
    const QString at = "/127.0.0.2/" + QString::number(recorder.port());
    roster().add("Cy" + at);
    roster().add("Dee" + at);

    sender.send("StartByteAnn" + at, serverPort());
    ASSERT_TRUE(waitHandled(1));

    // The first three are Ann's answer; the two equal lines at the end are the announcements to Cy
    // and to Dee. The sender's socket stays empty because replies go to the port named in the
    // entry, not to the one the request came from.
    EXPECT_EQ(takeReceived(recorder), (QStringList{"Server" + ownEntry(), "UpCy" + at, "UpDee" + at,
                                                   "UpAnn" + at, "UpAnn" + at}));
    EXPECT_TRUE(takeReceived(sender).isEmpty());
}

// A client that joins again with its entry hears everything again; the members do not.
TEST_F(DispatcherTest, TheSameEntryJoiningAgainStandsOnceAndOnlyTheNewcomerIsAnswered) {
    writeAdmissionFile({QStringLiteral("127.0.0.2")});
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    roster().add(cy.entry("Cy"));
    const QString entry = ann.entry("Ann");
    ann.send("StartByte" + entry, serverPort());
    ASSERT_TRUE(waitHandled(1));
    // Empties Ann's queue, so that the comparison after the second join sees the second answer
    // alone.
    takeReceived(ann);
    EXPECT_EQ(takeReceived(cy), QStringList{"Up" + entry});

    ann.send("StartByte" + entry, serverPort());
    ASSERT_TRUE(waitHandled(2));

    // This time Ann's entry is already on the roster, so it comes back to her as an "Up" line
    // behind Cy's. The join is logged again although the roster does not grow.
    EXPECT_EQ(takeReceived(ann),
              (QStringList{"Server" + ownEntry(), "Up" + cy.entry("Cy"), "Up" + entry}));
    EXPECT_TRUE(takeReceived(cy).isEmpty());
    EXPECT_EQ(roster().count(), 3);
    EXPECT_EQ(roster().at(2), entry);
    const QString logged = "Ann Accessed This Server .  UserIP = 127.0.0.2 / UserPort = " +
                           QString::number(ann.port());
    EXPECT_EQ(logTexts(), (QStringList{logged, logged}));
}

// The log line is written before the burst: it stays, but the newcomer is not added.
TEST_F(DispatcherTest, AdmittedJoinWhoseRepliesCannotBeSentEndsInError04) {
    writeAdmissionFile({QStringLiteral("127.0.0.2")});
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    roster().add(cy.entry("Cy"));

    // 70000 is a number, so the entry parses and the join is logged, but it lies above 65535, the
    // highest UDP port, and the replies have no valid destination. The server then stops before
    // the members are told, and Cy hears nothing.
    ann.send(QStringLiteral("StartByteAnn/127.0.0.2/70000"), serverPort());
    ASSERT_TRUE(waitHandled(1));

    EXPECT_EQ(view.boxTitles(), QStringList{"Error 04"});
    EXPECT_EQ(logTexts(),
              QStringList{QStringLiteral(
                  "Ann Accessed This Server .  UserIP = 127.0.0.2 / UserPort = 70000")});
    EXPECT_EQ(roster().count(), 2);
    EXPECT_TRUE(takeReceived(cy).isEmpty());
}

// --- Refusals ----------------------------------------------------------------------------------

struct RefusalRow {
    std::string name;
    // The addresses for the admission file. Left empty, no file is written, unless fullFile is
    // set.
    QStringList listed;
    // Goes before listed: when set, the fixture's full file is written and listed is not looked
    // at.
    bool fullFile = false;
    QString sender;
    // The address written in the join request's entry.
    QString entryAddress;
};
void PrintTo(const RefusalRow& row, std::ostream* os) {
    *os << row.name;
}

class RefusalTest : public CoreFixture, public testing::WithParamInterface<RefusalRow> {};

// The refusal goes to where the request came from, at the port its entry names; nothing goes
// to the address the text names.
TEST_P(RefusalTest, RefusesToTheSenderOnly) {
    const RefusalRow& row = GetParam();
    if (row.fullFile) {
        writeFullAdmissionFile();
    } else if (!row.listed.isEmpty()) {
        writeAdmissionFile(row.listed);
    }
    UdpClient sender(row.sender);
    const QString port = QString::number(sender.port());
    // A second socket can be opened only at an address of this host, so "example.invalid" gets
    // none and the check on the named address is left out for that row.
    const bool otherHost = row.entryAddress != row.sender && row.entryAddress.startsWith("127.");
    std::unique_ptr<UdpClient> named;
    if (otherHost) {
        // Takes the sender's port number at the other address: a refusal sent to the address and
        // port in the entry would arrive exactly here.
        named = std::make_unique<UdpClient>(row.entryAddress, sender.port());
        // Were the port another one, the named client would stay empty whatever the server did,
        // and the check below would mean nothing.
        ASSERT_EQ(named->port(), sender.port());
    }

    sender.send("StartByteAnn/" + row.entryAddress + '/' + port, serverPort());
    ASSERT_TRUE(waitHandled(1));

    EXPECT_EQ(takeReceived(sender), QStringList{kRefusal});
    if (named) {
        EXPECT_TRUE(takeReceived(*named).isEmpty());
    }
    EXPECT_EQ(logTexts(),
              QStringList{"Anybody Accessed This Server .  Handle Name = Ann / UserIP = " +
                          row.entryAddress + " / UserPort = " + port});
    EXPECT_EQ(roster().count(), 1);
    EXPECT_EQ(view.boxTitles(), row.fullFile ? QStringList{"Caution"} : QStringList{});
    for (const FakeServerView::Box& box : view.boxes) {
        EXPECT_TRUE(box.notice) << "the lookup's box waited for its answer";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RefusalTest,
    testing::Values(
        RefusalRow{"NoAdmissionFile", {}, false, "127.0.0.2", "127.0.0.2"},
        RefusalRow{"NotListed", {"127.0.0.3", "127.0.0.22"}, false, "127.0.0.2", "127.0.0.2"},
        RefusalRow{"ListedButSentFromAnotherHost", {"127.0.0.2"}, false, "127.0.0.3", "127.0.0.2"},
        RefusalRow{"EntryNamesNoAddress", {"127.0.0.2"}, false, "127.0.0.2", "example.invalid"},
        RefusalRow{"FullAdmissionFile", {}, true, "127.0.0.2", "127.0.0.2"}),
    RowName());

// The join is refused as unlisted and "Error 04" is shown as always; the cause goes to the
// transcript and the log once per kind, and again once the file has been read in between.
TEST_F(DispatcherTest, AnAdmissionFileThatCannotBeReadRefusesAndTellsWhyOncePerCause) {
    const QString entryFile = path(QStringLiteral("Entry.ZQV"));
    UdpClient ann(QStringLiteral("127.0.0.2"));
    const QString refused =
        "Anybody Accessed This Server .  Handle Name = Ann / UserIP = "
        "127.0.0.2 / UserPort = " +
        QString::number(ann.port());
    const QString isAFolder = QStringLiteral("Entry.ZQV cannot be read: Is a directory .");
    const QString isAFifo = QStringLiteral("Entry.ZQV cannot be read: it is a FIFO, not a file .");
    int handled = 0;
    // Joins once more with the same entry and returns the answer. The running number in handled
    // keeps each wait tied to its own datagram, so the calls must stay in sequence.
    const auto join = [&] {
        ann.send("StartByte" + ann.entry("Ann"), serverPort());
        EXPECT_TRUE(waitHandled(++handled));
        return takeReceived(ann);
    };

    ASSERT_TRUE(QDir().mkdir(entryFile));
    EXPECT_EQ(join(), QStringList{kRefusal});
    EXPECT_EQ(join(), QStringList{kRefusal});
    ASSERT_TRUE(QDir().rmdir(entryFile));
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, and nobody
    // does here. The join is still answered, so the server does not hang on it.
    ASSERT_EQ(::mkfifo(qPrintable(entryFile), 0644), 0);
    EXPECT_EQ(join(), QStringList{kRefusal});
    ASSERT_TRUE(QFile::remove(entryFile));
    // This file can be read but does not list Ann, so the join is still refused, now without a
    // box. The successful read also makes the server forget which causes it has told, so the
    // folder is reported again after it.
    writeAdmissionFile({QStringLiteral("127.0.0.3")});
    EXPECT_EQ(join(), QStringList{kRefusal});
    ASSERT_TRUE(QFile::remove(entryFile));
    ASSERT_TRUE(QDir().mkdir(entryFile));
    EXPECT_EQ(join(), QStringList{kRefusal});

    // Five joins give five refusals, and a cause stands before the first, the third and the fifth.
    // The second join meets the same folder as the first and adds no cause; the fourth reads a
    // proper file and has none. That leaves four joins with a box.
    EXPECT_EQ(logTexts(), (QStringList{isAFolder, refused, refused, isAFifo, refused, refused,
                                       isAFolder, refused}));
    EXPECT_EQ(view.transcript, isAFolder + "\r\n" + isAFifo + "\r\n" + isAFolder + "\r\n");
    EXPECT_EQ(view.boxTitles(), QStringList(4, QStringLiteral("Error 04")));
    EXPECT_EQ(roster().count(), 1);
}

// --- The server's own socket -------------------------------------------------------------------

struct OwnSocketRow {
    std::string name;
    QStringList listed;
    QString sender;
    // The join request; %a stands for the sender's address, %p for the server's port.
    QString datagram;
    // The handle as cut from the datagram. The keyword is dropped once, so "StartByteStartByteX"
    // is logged as "StartByteX".
    QString loggedHandle;
};
void PrintTo(const OwnSocketRow& row, std::ostream* os) {
    *os << row.name;
}

class OwnSocketTest : public CoreFixture, public testing::WithParamInterface<OwnSocketRow> {};

// The server's port at any address of this host is the server itself: such a join is refused,
// and the refusal, which would go to the same place, is logged but not sent. A datagram the
// server sends itself afterwards is the only one that comes back to it.
TEST_P(OwnSocketTest, IsRefusedAndNothingComesBackToTheServer) {
    const OwnSocketRow& row = GetParam();
    if (!row.listed.isEmpty()) {
        writeAdmissionFile(row.listed);
    }
    UdpClient sender(row.sender);
    const QString port = QString::number(serverPort());
    QString datagram = row.datagram;
    datagram.replace(QStringLiteral("%a"), row.sender).replace(QStringLiteral("%p"), port);
    sender.send(datagram, serverPort());
    // The same request again: it must be refused and logged just like the first, with nothing left
    // on the roster by either.
    sender.send(datagram, serverPort());
    ASSERT_TRUE(waitHandled(2));

    // A marker sent last, from the server's socket to itself. Had a refusal gone the same way
    // before it, the transcript would hold that text too and the third datagram handled would not
    // be the marker.
    endpoint.setRemote(QStringLiteral("127.0.0.1"), serverPort());
    ASSERT_TRUE(endpoint.sendData(QStringLiteral("<self>")).ok());
    ASSERT_TRUE(waitHandled(3));
    EXPECT_EQ(view.transcript, QStringLiteral("<self>\r\n"));
    EXPECT_EQ(roster().count(), 1);
    EXPECT_TRUE(takeReceived(sender).isEmpty());
    const QString refused = "Anybody Accessed This Server .  Handle Name = " + row.loggedHandle +
                            " / UserIP = " + row.sender + " / UserPort = " + port;
    EXPECT_EQ(logTexts(), (QStringList{refused, refused, "<self>"}));
    EXPECT_TRUE(view.boxes.empty());
}

// The first three rows list the sender, so it is not the admission file that refuses them but the
// port, which is the server's own. The third also leaves an entry that itself holds the join
// keyword. The last row is refused with no admission file at all, and its refusal must not be sent
// back to the server either.
INSTANTIATE_TEST_SUITE_P(
    Rows, OwnSocketTest,
    testing::Values(
        OwnSocketRow{"ListedLoopbackAddress", {"127.0.0.2"}, "127.0.0.2", "StartByteX/%a/%p", "X"},
        OwnSocketRow{"TheServersLocalIP", {"127.0.0.1"}, "127.0.0.1", "StartByteX/%a/%p", "X"},
        OwnSocketRow{"TheStormsOpening",
                     {"127.0.0.1"},
                     "127.0.0.1",
                     "StartByteStartByteX/%a/%p",
                     "StartByteX"},
        OwnSocketRow{"UnlistedSender", {}, "127.0.0.3", "StartByteX/%a/%p", "X"}),
    RowName());

// --- Bounds of the roster ------------------------------------------------------------------------

enum class JoinEnd { Admitted, Refused, Malformed };

// One join against a roster filled beforehand. The two member counts leave out the server's own
// entry, which is there from the start.
struct LimitRow {
    std::string name;
    // The length of the joining entry, handle/127.0.0.2/port, made up by the handle.
    int entryLength;
    // Members before the join, from the joiner's address and from another one.
    int fromSameAddress;
    int fromOtherAddress;
    JoinEnd end;
};
void PrintTo(const LimitRow& row, std::ostream* os) {
    *os << row.name;
}

class RosterLimitTest : public CoreFixture, public testing::WithParamInterface<LimitRow> {};

TEST_P(RosterLimitTest, AdmitsUpToTheBoundsAndRefusesBeyond) {
    const LimitRow& row = GetParam();
    writeAdmissionFile({QStringLiteral("127.0.0.2")});
    UdpClient ann(QStringLiteral("127.0.0.2"));
    // Members at a port nobody listens on: what they are sent is not looked at here.
    for (int i = 0; i < row.fromSameAddress; ++i) {
        roster().add("M" + QString::number(i) + "/127.0.0.2/9");
    }
    for (int i = 0; i < row.fromOtherAddress; ++i) {
        roster().add("M" + QString::number(i) + "/127.0.0.3/9");
    }
    // Counts the server's entry too, so it is one more than the members added above, and it is
    // also the index a newcomer will get.
    const int before = roster().count();
    const QString at = "/127.0.0.2/" + QString::number(ann.port());
    const QString handle(row.entryLength - static_cast<int>(at.size()), u'A');

    ann.send("StartByte" + handle + at, serverPort());
    ASSERT_TRUE(waitHandled(1));

    // A burst of a thousand datagrams overflows a test client's buffer: only short ones are
    // read back.
    const bool longBurst = row.end == JoinEnd::Admitted && before > 64;
    const QStringList received = longBurst ? QStringList() : takeReceived(ann);
    const QString ipAndPort = "UserIP = 127.0.0.2 / UserPort = " + QString::number(ann.port());
    // The three ends differ in what they leave behind: an admitted join grows the roster and is
    // logged, a refused one is logged and answered, and a malformed one gives just a box, with no
    // answer and no log line.
    switch (row.end) {
        case JoinEnd::Admitted:
            EXPECT_EQ(roster().count(), before + 1);
            EXPECT_EQ(roster().at(before), handle + at);
            if (!longBurst) {
                ASSERT_FALSE(received.isEmpty());
                EXPECT_EQ(received.first(), "Server" + ownEntry());
                // One "Server" line and one "Up" line for each member but the server itself: 1 +
                // (before - 1).
                EXPECT_EQ(received.size(), before);
            }
            EXPECT_EQ(logTexts(), QStringList{handle + " Accessed This Server .  " + ipAndPort});
            break;
        case JoinEnd::Refused:
            EXPECT_EQ(roster().count(), before);
            EXPECT_EQ(received, QStringList{kRefusal});
            EXPECT_EQ(logTexts(), QStringList{"Anybody Accessed This Server .  Handle Name = " +
                                              handle + " / " + ipAndPort});
            break;
        case JoinEnd::Malformed:
            EXPECT_EQ(roster().count(), before);
            EXPECT_TRUE(received.isEmpty());
            EXPECT_TRUE(logTexts().isEmpty());
            EXPECT_EQ(view.boxTitles(), QStringList{"Error 04"});
            break;
    }
}

// Taken from the server's own limits, so the rows below move along when a limit is changed.
constexpr int kLongest = RosterLimits::kLongestEntry;
constexpr int kPerAddress = RosterLimits::kEntriesPerAddress;
constexpr int kMembers = RosterLimits::kMembers;

// Each bound is tried at the last value that fits and at the next one. With kPerAddress - 1
// members from its address the joiner is the last to fit; with kPerAddress it is refused. As many
// members from another address do no harm. kMembers leaves out the server's entry, so a full
// roster holds kMembers + 1 entries.
INSTANTIATE_TEST_SUITE_P(
    Rows, RosterLimitTest,
    testing::Values(LimitRow{"TheLongestEntry", kLongest, 0, 0, JoinEnd::Admitted},
                    LimitRow{"AnEntryOneLonger", kLongest + 1, 0, 0, JoinEnd::Malformed},
                    LimitRow{"TheLastEntryOfAnAddress", 20, kPerAddress - 1, 0, JoinEnd::Admitted},
                    LimitRow{"OneEntryMoreFromAnAddress", 20, kPerAddress, 0, JoinEnd::Refused},
                    LimitRow{"OtherAddressesDoNotCount", 20, 0, kPerAddress, JoinEnd::Admitted},
                    LimitRow{"TheLastMember", 20, 0, kMembers - 1, JoinEnd::Admitted},
                    LimitRow{"OneMemberMore", 20, 0, kMembers, JoinEnd::Refused}),
    RowName());

TEST_F(DispatcherTest, ALeaveNoticeLongerThanAnyEntryIsMalformed) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    roster().add(cy.entry("Cy"));
    const QString at = "/127.0.0.2/" + QString::number(ann.port());
    // The handle alone is as long as the longest entry allowed, so the address and port push the
    // whole beyond it.
    ann.send("EndByte" + QString(kLongest, u'A') + at, serverPort());
    ASSERT_TRUE(waitHandled(1));

    // A well-formed notice with an unknown handle would be logged and passed on to the members.
    // This one is stopped earlier, so Cy hears nothing and the log stays empty.
    EXPECT_EQ(view.boxTitles(), QStringList{"Error 04"});
    EXPECT_TRUE(takeReceived(cy).isEmpty());
    EXPECT_TRUE(logTexts().isEmpty());
}

// --- Leave notices -----------------------------------------------------------------------------

struct LeaveRow {
    std::string name;
    // Members behind the server's entry; "@n" stands for "/127.0.0.n/" + the port of client n.
    QStringList members;
    // Put in front of the sender's own address and port to make up the entry in the notice. It may
    // be empty.
    QString leavingHandle;
    // The client (1 to 3) that sends the notice, naming its own address and port.
    int sender = 2;
    // The members expected afterwards, in roster order and in the same "@n" form. The server's
    // entry is not written here, as the test puts it in front itself.
    QStringList remaining;
};
void PrintTo(const LeaveRow& row, std::ostream* os) {
    *os << row.name;
}

class LeaveTest : public CoreFixture, public testing::WithParamInterface<LeaveRow> {
protected:
    // Replaces "@1" to "@3" wherever they stand, so a handle in a row must not contain them. The
    // clients must be open already, because their ports are known only then.
    QString expand(QString text) const {
        for (int n = 1; n <= 3; ++n) {
            text.replace("@" + QString::number(n), member(n));
        }
        return text;
    }
    QString member(int n) const {
        return "/127.0.0." + QString::number(n) + '/' +
               QString::number(clients[static_cast<size_t>(n - 1)]->port());
    }

    std::vector<std::unique_ptr<UdpClient>> clients;
};

TEST_P(LeaveTest, RemovesOnlyTheLeavingMembersOwnEntries) {
    const LeaveRow& row = GetParam();
    for (int n = 1; n <= 3; ++n) {
        // All three are opened in every row, even where it names fewer: the ports are needed for
        // the placeholders, and a client that is not on the roster must be seen to receive
        // nothing.
        clients.push_back(std::make_unique<UdpClient>("127.0.0." + QString::number(n)));
    }
    for (const QString& text : row.members) {
        roster().add(expand(text));
    }
    const QString own = ownEntry();
    const QString leaving = row.leavingHandle + member(row.sender);

    clients[static_cast<size_t>(row.sender - 1)]->send("EndByte" + leaving, serverPort());
    ASSERT_TRUE(waitHandled(1));

    QStringList expected{own};
    for (const QString& text : row.remaining) {
        expected << expand(text);
    }
    QStringList actual;
    for (int i = 0; i < roster().count(); ++i) {
        actual << roster().at(i);
    }
    // Compared as whole lists, so the order of those who stay is checked along with the removal.
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(logTexts(),
              QStringList{row.leavingHandle + " Cut Off This Conection .  UserIP = " + "127.0.0." +
                          QString::number(row.sender) + " / UserPort = " +
                          QString::number(clients[static_cast<size_t>(row.sender - 1)]->port())});
    // A notice goes out for each remaining entry, not for each client. After "Bo" leaves, "Bob@2"
    // and "Bobby@2" both stand for client 2, which gets the same "Kill" line twice. The leaver's
    // removed entries get none, so the removal comes before the telling.
    for (int n = 1; n <= 3; ++n) {
        QStringList notices;
        for (const QString& text : row.remaining) {
            if (text.contains("@" + QString::number(n))) {
                notices << "Kill" + leaving;
            }
        }
        EXPECT_EQ(takeReceived(*clients[static_cast<size_t>(n - 1)]), notices) << "client " << n;
    }
    EXPECT_TRUE(view.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LeaveTest,
    testing::Values(
        LeaveRow{"APrefixOfOtherHandlesRemovesOnlyItsOwn",
                 {"Bo@2", "Bob@2", "Bobby@2"},
                 "Bo",
                 2,
                 {"Bob@2", "Bobby@2"}},
        LeaveRow{"TheSameHandleOnAnotherHostStays", {"Ann@2", "Ann@3"}, "Ann", 2, {"Ann@3"}},
        LeaveRow{
            "AdjacentDuplicatesAllGo", {"Ann@2", "Ann@2", "Cy@3", "Ann@2"}, "Ann", 2, {"Cy@3"}},
        LeaveRow{"EveryPortOfTheLeavingHandleAndHostGoes",
                 {"Ann/127.0.0.2/5001", "Cy@3", "Ann@2"},
                 "Ann",
                 2,
                 {"Cy@3"}},
        LeaveRow{"TheServersOwnEntryStays", {"Bob@1", "Cy@3"}, "Bob", 1, {"Cy@3"}},
        LeaveRow{"AnEmptyHandleRemovesOnlyEmptyHandles", {"@2", "Ann@2"}, "", 2, {"Ann@2"}},
        LeaveRow{"AnUnknownHandleRemovesNothingButIsLoggedAndAnnounced",
                 {"Ann@2", "Cy@3"},
                 "Zed",
                 2,
                 {"Ann@2", "Cy@3"}}),
    RowName());

TEST_F(DispatcherTest, LeaveNoticeFromAnotherHostIsDropped) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    roster().add(ann.entry("Ann"));
    roster().add(cy.entry("Cy"));

    // Cy sends a notice that names Ann's address. It is well formed, so it raises no box, but the
    // sender's address does not match the entry and it is dropped without a log line.
    cy.send("EndByte" + ann.entry("Ann"), serverPort());
    ASSERT_TRUE(waitHandled(1));

    EXPECT_EQ(roster().count(), 3);
    EXPECT_TRUE(logTexts().isEmpty());
    EXPECT_TRUE(takeReceived(ann).isEmpty());
    EXPECT_TRUE(takeReceived(cy).isEmpty());
    EXPECT_TRUE(view.boxes.empty());
}

// --- Arrivals while boxes are open -------------------------------------------------------------

// Ten broken joins raise ten notices, none of which waits: the join and the chat behind them
// are answered and shown in order.
TEST_F(DispatcherTest, TheBoxesOfTheHandlingDoNotHoldUpWhatArrivesBehindThem) {
    writeAdmissionFile({QStringLiteral("127.0.0.2")});
    UdpClient ann(QStringLiteral("127.0.0.2"));
    for (int i = 0; i < 10; ++i) {
        // The keyword alone leaves an empty entry, with no slashes and no port, so each of these
        // ends in "Error 04" and gets no reply.
        ann.send(QStringLiteral("StartByte"), serverPort());
    }
    ann.send("StartByte" + ann.entry("Ann"), serverPort());
    ann.send(QStringLiteral("Hello"), serverPort());
    // Ten broken joins, one good join and one chat line.
    ASSERT_TRUE(waitHandled(12));

    ASSERT_EQ(view.boxes.size(), 10u);
    for (const FakeServerView::Box& box : view.boxes) {
        EXPECT_EQ(box.title, QStringLiteral("Error 04"));
        EXPECT_TRUE(box.notice);
    }
    // One answer in all, the one to the good join: the broken ones before it neither sent anything
    // to Ann nor left an entry that she would be told of.
    EXPECT_EQ(takeReceived(ann), QStringList{"Server" + ownEntry()});
    EXPECT_EQ(view.transcript, QStringLiteral("Hello\r\n"));
    EXPECT_EQ(logTexts(),
              (QStringList{"Ann Accessed This Server .  UserIP = 127.0.0.2 / UserPort = " +
                               QString::number(ann.port()),
                           "Hello"}));
}

// Boxes the dispatcher did not raise do not hold it back.
TEST_F(DispatcherTest, ArrivalsDuringAnotherBoxAreHandledAtOnce) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    bool handledDuringBox = false;
    // Runs while the box is open. The datagram is sent and waited for inside it, and the outcome
    // is kept in handledDuringBox, so handling that began only after the box had closed would
    // leave it false.
    view.onBox = [&](const FakeServerView::Box&) {
        ann.send(QStringLiteral("Hello"), serverPort());
        handledDuringBox = waitHandled(1);
    };
    // With an empty message sendChat raises "Error 03", which gives the test a box that comes from
    // the server's operator side and not from an arriving datagram. onBox must be set before that
    // call.
    view.message.clear();

    server->sendChat();

    EXPECT_EQ(view.boxTitles(), QStringList{"Error 03"});
    EXPECT_TRUE(handledDuringBox);
    EXPECT_EQ(view.transcript, QStringLiteral("Hello\r\n"));
}

}  // namespace
