#include "RowName.h"
#include "support/CoreFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString kRefusal = QStringLiteral("\u00D7\u00D7\u00D7You Were Refused Conection .");
const QString kError04Text = QStringLiteral("Error Appeared .\n\rConnection Error .");

using DispatcherTest = CoreFixture;

// --- Classification and payload cutting -------------------------------------------------------

struct ClassificationRow {
    std::string name;
    // Sent from 127.0.0.2; %1 stands for the sender's port.
    QString datagram;
    QString transcript;
    QStringList logTexts;
    QStringList replies;
    bool error04 = false;
};
void PrintTo(const ClassificationRow& row, std::ostream* os) {
    *os << row.name;
}

class ClassificationTest : public CoreFixture,
                           public testing::WithParamInterface<ClassificationRow> {};

TEST_P(ClassificationTest, SortsCutsAndReacts) {
    const ClassificationRow& row = GetParam();
    UdpClient ann(QStringLiteral("127.0.0.2"));
    const QString port = QString::number(ann.port());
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
    EXPECT_EQ(takeReceived(ann), row.replies);
    EXPECT_EQ(roster().count(), 1);
    if (row.error04) {
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_EQ(view.boxes[0].title, QStringLiteral("Error 04"));
        EXPECT_EQ(view.boxes[0].text, kError04Text);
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
    ASSERT_TRUE(waitUntil([&] { return view.transcript == QStringLiteral("Hello\r\n"); }));
    EXPECT_EQ(view.bringForwardCount, 0);
}

// --- Joins -------------------------------------------------------------------------------------

TEST_F(DispatcherTest, JoinToTheServerAloneGetsOnlyTheServerEntry) {
    writeAdmissionFile({QStringLiteral("127.0.0.2")});
    UdpClient ann(QStringLiteral("127.0.0.2"));
    ann.send("StartByte" + ann.entry("Ann"), serverPort());
    ASSERT_TRUE(waitHandled(1));

    EXPECT_EQ(takeReceived(ann), QStringList{"Server" + ownEntry()});
    EXPECT_EQ(roster().count(), 2);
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
    roster().add(cy.entry("Cy"));
    roster().add(dee.entry("Dee"));

    ann.send("StartByte" + ann.entry("Ann"), serverPort());
    ASSERT_TRUE(waitHandled(1));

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
    const QString at = "/127.0.0.2/" + QString::number(recorder.port());
    roster().add("Cy" + at);
    roster().add("Dee" + at);

    sender.send("StartByteAnn" + at, serverPort());
    ASSERT_TRUE(waitHandled(1));

    EXPECT_EQ(takeReceived(recorder), (QStringList{"Server" + ownEntry(), "UpCy" + at, "UpDee" + at,
                                                   "UpAnn" + at, "UpAnn" + at}));
    EXPECT_TRUE(takeReceived(sender).isEmpty());
}

TEST_F(DispatcherTest, TheSameClientJoiningTwiceStandsTwice) {
    writeAdmissionFile({QStringLiteral("127.0.0.2")});
    UdpClient ann(QStringLiteral("127.0.0.2"));
    const QString entry = ann.entry("Ann");
    ann.send("StartByte" + entry, serverPort());
    ASSERT_TRUE(waitHandled(1));
    takeReceived(ann);

    ann.send("StartByte" + entry, serverPort());
    ASSERT_TRUE(waitHandled(2));

    EXPECT_EQ(takeReceived(ann), (QStringList{"Server" + ownEntry(), "Up" + entry, "Up" + entry}));
    EXPECT_EQ(roster().count(), 3);
    EXPECT_EQ(roster().at(1), entry);
    EXPECT_EQ(roster().at(2), entry);
    EXPECT_EQ(logTexts().size(), 2);
}

// The log line is written before the burst: it stays, but the newcomer is not added.
TEST_F(DispatcherTest, AdmittedJoinWhoseRepliesCannotBeSentEndsInError04) {
    writeAdmissionFile({QStringLiteral("127.0.0.2")});
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    roster().add(cy.entry("Cy"));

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
    QStringList listed;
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
    const bool otherHost = row.entryAddress != row.sender && row.entryAddress.startsWith("127.");
    std::unique_ptr<UdpClient> named;
    if (otherHost) {
        named = std::make_unique<UdpClient>(row.entryAddress, sender.port());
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

TEST_F(DispatcherTest, AnAdmissionFileThatCannotBeReadEndsInError04) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Entry.ZQV")));
    UdpClient ann(QStringLiteral("127.0.0.2"));

    ann.send("StartByte" + ann.entry("Ann"), serverPort());
    ASSERT_TRUE(waitHandled(1));

    EXPECT_EQ(view.boxTitles(), QStringList{"Error 04"});
    EXPECT_TRUE(takeReceived(ann).isEmpty());
    EXPECT_TRUE(logTexts().isEmpty());
    EXPECT_EQ(roster().count(), 1);
}

// --- Leave notices -----------------------------------------------------------------------------

struct LeaveRow {
    std::string name;
    // Members behind the server's entry; "@n" stands for "/127.0.0.n/" + the port of client n.
    QStringList members;
    QString leavingHandle;
    // The client (1 to 3) that sends the notice, naming its own address and port.
    int sender = 2;
    QStringList remaining;
};
void PrintTo(const LeaveRow& row, std::ostream* os) {
    *os << row.name;
}

class LeaveTest : public CoreFixture, public testing::WithParamInterface<LeaveRow> {
protected:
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
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(logTexts(),
              QStringList{row.leavingHandle + " Cut Off This Conection .  UserIP = " + "127.0.0." +
                          QString::number(row.sender) + " / UserPort = " +
                          QString::number(clients[static_cast<size_t>(row.sender - 1)]->port())});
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

    cy.send("EndByte" + ann.entry("Ann"), serverPort());
    ASSERT_TRUE(waitHandled(1));

    EXPECT_EQ(roster().count(), 3);
    EXPECT_TRUE(logTexts().isEmpty());
    EXPECT_TRUE(takeReceived(ann).isEmpty());
    EXPECT_TRUE(takeReceived(cy).isEmpty());
    EXPECT_TRUE(view.boxes.empty());
}

// --- Arrivals while boxes are open -------------------------------------------------------------

// Sends each text and waits until the endpoint has read it, so that it is queued for certain.
void sendAndWaitForArrival(UdpEndpoint& endpoint, UdpClient& client, const QStringList& texts,
                           quint16 serverPort) {
    for (const QString& text : texts) {
        QSignalSpy arrival(&endpoint, &UdpEndpoint::dataArrival);
        client.send(text, serverPort);
        EXPECT_TRUE(arrival.wait(5000)) << text.toStdString();
    }
}

TEST_F(DispatcherTest, ArrivalsDuringAnError04BoxAreHandledAfterItInOrder) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    QStringList transcriptAtBox;
    view.onBox = [&](const FakeServerView::Box&) {
        transcriptAtBox << view.transcript;
        if (transcriptAtBox.size() == 1) {
            sendAndWaitForArrival(endpoint, ann, {"one", "StartByteBroken", "two", "three"},
                                  serverPort());
            EXPECT_EQ(view.transcript, QString()) << "handled while the box was open";
            EXPECT_EQ(view.bringForwardCount, 1);
        }
    };

    ann.send(QStringLiteral("StartByteNoEntry"), serverPort());
    ASSERT_TRUE(waitHandled(5));

    EXPECT_EQ(view.transcript, QStringLiteral("one\r\ntwo\r\nthree\r\n"));
    EXPECT_EQ(view.boxTitles(), (QStringList{"Error 04", "Error 04"}));
    EXPECT_EQ(transcriptAtBox, (QStringList{"", "one\r\n"}));
    EXPECT_EQ(logTexts(), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(view.bringForwardCount, 5);
}

TEST_F(DispatcherTest, ArrivalsDuringTheCautionBoxWaitForTheRefusal) {
    writeFullAdmissionFile();
    UdpClient ann(QStringLiteral("127.0.0.2"));
    view.onBox = [&](const FakeServerView::Box&) {
        sendAndWaitForArrival(endpoint, ann, {"Hello"}, serverPort());
        EXPECT_EQ(view.transcript, QString());
    };

    ann.send("StartByte" + ann.entry("Ann"), serverPort());
    ASSERT_TRUE(waitHandled(2));

    EXPECT_EQ(view.transcript, QStringLiteral("Hello\r\n"));
    const QStringList texts = logTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Anybody Accessed This Server .")));
    EXPECT_EQ(texts[1], QStringLiteral("Hello"));
}

// Boxes the dispatcher did not raise do not hold it back.
TEST_F(DispatcherTest, ArrivalsDuringAnotherBoxAreHandledAtOnce) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    bool handledDuringBox = false;
    view.onBox = [&](const FakeServerView::Box&) {
        ann.send(QStringLiteral("Hello"), serverPort());
        handledDuringBox = waitHandled(1);
    };
    view.message.clear();

    server->sendChat();

    EXPECT_EQ(view.boxTitles(), QStringList{"Error 03"});
    EXPECT_TRUE(handledDuringBox);
    EXPECT_EQ(view.transcript, QStringLiteral("Hello\r\n"));
}

}  // namespace
