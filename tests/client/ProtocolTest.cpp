/*
 * Holds the client's texts to those of the server's WireProtocol, sorts sample datagrams with
 * ClientProtocol::classify and exercises MemberList. In the samples a keyword counts only at the
 * very start and with a valid handle/address/port behind it; what fails that, apart from the exact
 * refusal, is chat. The list tests build their entries with PeerEntry::parse and compare through
 * texts(), which shows order and selection together.
 */
#include "QtPrinters.h"
#include "RowName.h"
#include "client/ClientProtocol.h"
#include "client/MemberList.h"
#include "client/PeerEntry.h"
#include "core/WireProtocol.h"

#include <gtest/gtest.h>

namespace {

using ClientProtocol::Kind;

// The client keeps its own copy of the texts; they must stay the server's, byte for byte.
TEST(ClientProtocolTest, TextsAreTheServersOwn) {
    const QString entry = QStringLiteral("Ann/127.0.0.2/5001");
    // The keyword and the entry are joined without a separator.
    EXPECT_EQ(ClientProtocol::join(entry), WireProtocol::kJoinKeyword.toString() + entry);
    EXPECT_EQ(ClientProtocol::leave(entry), WireProtocol::kLeaveKeyword.toString() + entry);
    EXPECT_EQ(ClientProtocol::kRefusal, WireProtocol::kRefusal);
    EXPECT_EQ(ClientProtocol::chat(QStringLiteral("Ann"), QStringLiteral("hi")),
              WireProtocol::operatorChat(QStringLiteral("Ann"), QStringLiteral("hi")));
    // Here the server's own builders feed the client's classify, so a keyword changed on one side
    // alone fails. The fields of the entry are checked in the table below.
    EXPECT_EQ(ClientProtocol::classify(WireProtocol::serverIdentity(entry)).kind,
              Kind::ServerEntry);
    EXPECT_EQ(ClientProtocol::classify(WireProtocol::memberUp(entry)).kind, Kind::MemberUp);
    EXPECT_EQ(ClientProtocol::classify(WireProtocol::memberKill(entry)).kind, Kind::MemberKill);
}

// No member has a default that a row could lean on: rows for chat and refusal spell out empty
// texts and port 0, so classify must leave the entry blank for those kinds.
struct ArrivalRow {
    std::string name;
    QString text;
    Kind kind;
    // The entry's text, handle, address and port when the kind carries one.
    QString entry;
    QString handle;
    QString address;
    quint16 port;
};

class ClassifyTest : public testing::TestWithParam<ArrivalRow> {};

TEST_P(ClassifyTest, SortsWhatArrives) {
    const ArrivalRow& row = GetParam();
    const ClientProtocol::Arrival arrival = ClientProtocol::classify(row.text);
    EXPECT_EQ(arrival.kind, row.kind);
    // The text is compared apart from the parsed port: "05001" stays as it came while the port
    // reads 5001. Leaves are matched by text, so it must not be rewritten.
    EXPECT_EQ(arrival.entry.text, row.entry);
    EXPECT_EQ(arrival.entry.handle, row.handle);
    EXPECT_EQ(arrival.entry.address, row.address);
    EXPECT_EQ(arrival.entry.port, row.port);
}

// The rows use this text both alone and with a space behind it; the second is chat, so the refusal
// is matched whole.
const QString kRefusalText = QString::fromUtf8("×××You Were Refused Conection .");

INSTANTIATE_TEST_SUITE_P(
    Rows, ClassifyTest,
    testing::Values(
        ArrivalRow{"Server", "ServerBob/127.0.0.1/5000", Kind::ServerEntry, "Bob/127.0.0.1/5000",
                   "Bob", "127.0.0.1", 5000},
        ArrivalRow{"Up", "UpAnn/127.0.0.2/5001", Kind::MemberUp, "Ann/127.0.0.2/5001", "Ann",
                   "127.0.0.2", 5001},
        ArrivalRow{"Kill", "KillAnn/127.0.0.2/5001", Kind::MemberKill, "Ann/127.0.0.2/5001", "Ann",
                   "127.0.0.2", 5001},
        // A server started with an empty handle names itself so.
        ArrivalRow{"EmptyHandle", "Server/127.0.0.1/5000", Kind::ServerEntry, "/127.0.0.1/5000", "",
                   "127.0.0.1", 5000},
        ArrivalRow{"LeadingZeroPortKeepsItsText", "UpAnn/127.0.0.2/05001", Kind::MemberUp,
                   "Ann/127.0.0.2/05001", "Ann", "127.0.0.2", 5001},
        ArrivalRow{"Refusal", kRefusalText, Kind::Refusal, "", "", "", 0},
        ArrivalRow{"OperatorChat", "From Bob >> hi", Kind::Chat, "", "", "", 0},
        ArrivalRow{"KeywordWithoutEntryIsChat", "Update at noon", Kind::Chat, "", "", "", 0},
        ArrivalRow{"KeywordInsideIsChat", "From Ann >> UpCy/127.0.0.3/5002", Kind::Chat, "", "", "",
                   0},
        ArrivalRow{"KeywordsAreCaseSensitive", "upAnn/127.0.0.2/5001", Kind::Chat, "", "", "", 0},
        ArrivalRow{"RefusalWithMoreIsChat", kRefusalText + " ", Kind::Chat, "", "", "", 0},
        ArrivalRow{"NoSecondSlash", "UpAnn/5001", Kind::Chat, "", "", "", 0},
        ArrivalRow{"NameInsteadOfAddress", "UpAnn/host.lan/5001", Kind::Chat, "", "", "", 0},
        ArrivalRow{"AddressWithSlash", "UpA/1.2.3.4/5/6", Kind::Chat, "", "", "", 0},
        ArrivalRow{"PortZero", "UpAnn/127.0.0.2/0", Kind::Chat, "", "", "", 0},
        ArrivalRow{"PortTooLarge", "UpAnn/127.0.0.2/65536", Kind::Chat, "", "", "", 0},
        ArrivalRow{"PortWithSign", "UpAnn/127.0.0.2/+5001", Kind::Chat, "", "", "", 0},
        ArrivalRow{"PortWithSpace", "UpAnn/127.0.0.2/ 5001", Kind::Chat, "", "", "", 0},
        ArrivalRow{"EmptyPort", "UpAnn/127.0.0.2/", Kind::Chat, "", "", "", 0},
        // The server admits entries of up to 256 characters: the longest is a member too.
        ArrivalRow{"LongestEntryTheServerAdmits", "Up" + QString(241, 'a') + "/127.0.0.2/5001",
                   Kind::MemberUp, QString(241, 'a') + "/127.0.0.2/5001", QString(241, 'a'),
                   "127.0.0.2", 5001},
        ArrivalRow{"EntryLongerThanTheServerAdmits", "Up" + QString(242, 'a') + "/127.0.0.2/5001",
                   Kind::Chat, "", "", "", 0}),
    RowName());

// The result of the parse is dereferenced unchecked, so callers must pass a valid entry.
PeerEntry entry(const QString& text) {
    return *PeerEntry::parse(text);
}

const QString kBob = QStringLiteral("Bob/127.0.0.1/5000");
const QString kAnn = QStringLiteral("Ann/127.0.0.2/5001");
const QString kCy = QStringLiteral("Cy/127.0.0.3/5002");

// A star behind an entry means that it is selected.
QStringList texts(const MemberList& list) {
    QStringList result;
    for (qsizetype i = 0; i < list.count(); ++i) {
        result << list.at(i).entry.text + (list.at(i).selected ? "*" : "");
    }
    return result;
}

TEST(MemberListTest, ServerFirstThenMembersInOrderEachOnce) {
    MemberList list;
    EXPECT_EQ(list.add(entry(kAnn)), MemberList::Added::Added);
    // The server arrives after Ann and still takes place 0, moving her to place 1.
    list.setServer(entry(kBob));
    EXPECT_EQ(list.add(entry(kCy)), MemberList::Added::Added);
    EXPECT_EQ(list.add(entry(kAnn)), MemberList::Added::AlreadyThere);
    EXPECT_EQ(texts(list), (QStringList{kBob + "*", kAnn + "*", kCy + "*"}));
    EXPECT_TRUE(list.isServer(kBob));
    EXPECT_FALSE(list.isServer(kAnn));
}

// Entries are whole texts: a leave removes only its own entry, never one it is a prefix of.
TEST(MemberListTest, RemovesTheExactEntryAndNeverTheServer) {
    MemberList list;
    list.setServer(entry(kBob));
    list.add(entry(kAnn));
    list.add(entry(QStringLiteral("Annie/127.0.0.2/5003")));
    // This text differs from Ann's entry by one letter, so nothing is removed.
    EXPECT_FALSE(list.remove(QStringLiteral("An/127.0.0.2/5001")));
    EXPECT_FALSE(list.remove(kBob));
    EXPECT_TRUE(list.remove(kAnn));
    EXPECT_EQ(texts(list), (QStringList{kBob + "*", "Annie/127.0.0.2/5003*"}));
}

TEST(MemberListTest, NewcomersJoinTheSelectionOnlyWhileEverybodyIsSelected) {
    MemberList list;
    list.setServer(entry(kBob));
    list.add(entry(kAnn));
    // With place 0 off, Cy comes in unselected at place 2. Selecting 0 and 2 again makes the
    // selection complete, as Ann at place 1 never left it, so Dan comes in selected at place 3.
    ASSERT_TRUE(list.setSelected({0}, false));
    list.add(entry(kCy));
    EXPECT_EQ(texts(list), (QStringList{kBob, kAnn + "*", kCy}));
    ASSERT_TRUE(list.setSelected({0, 2}, true));
    list.add(entry(QStringLiteral("Dan/127.0.0.4/5004")));
    EXPECT_EQ(list.at(3).selected, true);
}

TEST(MemberListTest, AnUnknownNumberChangesNothing) {
    MemberList list;
    list.setServer(entry(kBob));
    list.add(entry(kAnn));
    // Two entries have the places 0 and 1. Number 0 is valid, yet it must stay selected because 2
    // is not: the call changes all of its numbers or none.
    EXPECT_FALSE(list.setSelected({0, 2}, false));
    EXPECT_FALSE(list.setSelected({-1}, false));
    EXPECT_EQ(texts(list), (QStringList{kBob + "*", kAnn + "*"}));
}

// A flood of "Up" datagrams, each a new port, stops at the cap.
TEST(MemberListTest, HoldsAtMostItsCap) {
    MemberList list;
    list.setServer(entry(kBob));
    // The count starts at 1 because the server takes one of the places. Each port makes a
    // different entry; a repeated one would return AlreadyThere.
    for (int port = 1; port < MemberList::kMostMembers; ++port) {
        ASSERT_EQ(list.add(entry(QStringLiteral("A/127.0.0.2/%1").arg(port))),
                  MemberList::Added::Added);
    }
    // Port 65000 has to lie beyond those used in the loop, or the answer would be AlreadyThere
    // instead of Full.
    EXPECT_EQ(list.add(entry(QStringLiteral("A/127.0.0.2/65000"))), MemberList::Added::Full);
    EXPECT_EQ(list.count(), MemberList::kMostMembers);
    // A place that is freed can be taken again.
    EXPECT_TRUE(list.remove(QStringLiteral("A/127.0.0.2/1")));
    // The entry turned away above now fits, since the removal freed one place.
    EXPECT_EQ(list.add(entry(QStringLiteral("A/127.0.0.2/65000"))), MemberList::Added::Added);
}

}  // namespace
