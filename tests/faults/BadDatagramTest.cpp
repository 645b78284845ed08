// Datagrams no client should send: the largest, empty ones, NUL bytes, broken CP932, and every
// keyword with a broken entry. Each is handled as far as it goes, ends in the "Error 04" box
// where it cannot be, and the server handles the next datagram as usual.

#include "RowName.h"
#include "core/TranscriptLine.h"
#include "core/support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

const QString kRefusal = QStringLiteral("\u00D7\u00D7\u00D7You Were Refused Conection .");
constexpr int kLargest = 65507;
constexpr int kShown = static_cast<int>(TranscriptLine::kMostShownCharacters);

struct BadDatagramRow {
    const char* name;
    // Sent by Ann from 127.0.0.2, which is listed; %1 stands for her port, %own in a reply for
    // the server's own entry.
    QByteArray datagram;
    QString transcript = {};
    QStringList logTexts = {};
    QStringList replies = {};
    bool error04 = false;
    int members = 1;
};
void PrintTo(const BadDatagramRow& row, std::ostream* os) {
    *os << row.name;
}

class BadDatagramTest : public CoreFixture, public testing::WithParamInterface<BadDatagramRow> {};

TEST_P(BadDatagramTest, IsHandledAsFarAsItGoesAndTheServerGoesOn) {
    const BadDatagramRow& row = GetParam();
    writeAdmissionFile({QStringLiteral("127.0.0.2")});
    UdpClient ann(QStringLiteral("127.0.0.2"));
    const QString port = QString::number(ann.port());
    const auto withPort = [&](QString text) {
        return text.replace(QStringLiteral("%own"), ownEntry()).replace(QStringLiteral("%1"), port);
    };
    QByteArray datagram = row.datagram;
    ann.sendBytes(datagram.replace("%1", port.toLatin1()), serverPort());
    ann.send(QStringLiteral("next"), serverPort());
    ASSERT_TRUE(waitHandled(2));

    EXPECT_EQ(view.transcript, withPort(row.transcript) + QStringLiteral("next\r\n"));
    // The run log is CP932, which has no replacement character: it holds "?" there.
    QStringList expectedLog;
    for (const QString& text : row.logTexts) {
        expectedLog << withPort(text).replace(QChar(0xFFFD), u'?');
    }
    EXPECT_EQ(logTexts(), expectedLog + QStringList{QStringLiteral("next")});
    QStringList replies;
    for (const QString& reply : row.replies) {
        replies << withPort(reply);
    }
    EXPECT_EQ(takeReceived(ann), replies);
    EXPECT_EQ(view.boxTitles(),
              row.error04 ? QStringList{QStringLiteral("Error 04")} : QStringList{});
    EXPECT_EQ(roster().count(), row.members);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadDatagramTest,
    testing::Values(
        // Sizes and bytes.
        // Shown cut with its mark, logged whole.
        BadDatagramRow{
            "Largest",
            QByteArray(kLargest, 'x'),
            QString(kShown, u'x') + TranscriptLine::cutMark(kLargest) + QStringLiteral("\r\n"),
            {QString(kLargest, u'x')}},
        BadDatagramRow{"LargestInTwoByteCharacters",
                       QByteArray("\x88\x9F").repeated(kLargest / 2),
                       QString(kShown, QChar(0x4E9C)) + TranscriptLine::cutMark(kLargest / 2) +
                           QStringLiteral("\r\n"),
                       {QString(kLargest / 2, QChar(0x4E9C))}},
        BadDatagramRow{"Empty", QByteArray(), QStringLiteral("\r\n"), {QString()}},
        BadDatagramRow{"NulBytes",
                       QByteArray("a\0b\0", 4),
                       QString::fromLatin1("a\0b\0\r\n", 6),
                       {QString::fromLatin1("a\0b\0", 4)}},
        BadDatagramRow{"OnlyNulBytes",
                       QByteArray(3, '\0'),
                       QString(3, QChar(0)) + "\r\n",
                       {QString(3, QChar(0))}},
        BadDatagramRow{"BytesNoCharacterStartsWith",
                       "\x80\xA0\xFD\xFE\xFF",
                       QString(5, QChar(0xFFFD)) + "\r\n",
                       {QString(5, QChar(0xFFFD))}},
        BadDatagramRow{"CutAfterALeadByte",
                       "abc\x82",
                       QStringLiteral("abc\uFFFD\r\n"),
                       {QStringLiteral("abc\uFFFD")}},
        BadDatagramRow{"LeadByteWithABadTrail",
                       "\x82 x\x81\xFD",
                       QStringLiteral("\uFFFD x\uFFFD\uFFFD\r\n"),
                       {QStringLiteral("\uFFFD x\uFFFD\uFFFD")}},
        BadDatagramRow{"JoinKeywordSplitByABadByte",
                       "Start\x82"
                       "Byte",
                       QStringLiteral("Start\uFFFDByte\r\n"),
                       {QStringLiteral("Start\uFFFDByte")}},
        BadDatagramRow{"JoinWithNulInTheHandle",
                       QByteArray("StartByteA\0n/127.0.0.2/%1", 25),
                       "",
                       {QStringLiteral("A") + QChar(0) +
                        "n Accessed This Server .  UserIP = 127.0.0.2 / UserPort = %1"},
                       {QStringLiteral("Server%own")},
                       false,
                       2},

        // The join keyword with broken entries.
        BadDatagramRow{"JoinWithoutSlash", "StartByteAnn", "", {}, {}, true},
        BadDatagramRow{"JoinWithOneSlash", "StartByteAnn/127.0.0.2", "", {}, {}, true},
        BadDatagramRow{"JoinWithoutEntry", "StartByte", "", {}, {}, true},
        BadDatagramRow{
            "JoinWithAPortPast32Bits", "StartByteAnn/127.0.0.2/99999999999", "", {}, {}, true},
        // Admitted, so logged, but nothing can be sent to a port like these.
        BadDatagramRow{"JoinWithANegativePort",
                       "StartByteAnn/127.0.0.2/-5",
                       "",
                       {"Ann Accessed This Server .  UserIP = 127.0.0.2 / UserPort = -5"},
                       {},
                       true},
        BadDatagramRow{"JoinWithPortZero",
                       "StartByteAnn/127.0.0.2/0",
                       "",
                       {"Ann Accessed This Server .  UserIP = 127.0.0.2 / UserPort = 0"},
                       {},
                       true},
        BadDatagramRow{"JoinWithAPortPast16Bits",
                       "StartByteAnn/127.0.0.2/65536",
                       "",
                       {"Ann Accessed This Server .  UserIP = 127.0.0.2 / UserPort = 65536"},
                       {},
                       true},
        // The blanks belong to the address, which then is not the sender's: refused.
        BadDatagramRow{
            "JoinWithSpaces",
            "StartByte Ann / 127.0.0.2 / %1 ",
            "",
            {"Anybody Accessed This Server .  Handle Name =  Ann  / UserIP =  127.0.0.2  "
             "/ UserPort = %1"},
            {kRefusal}},

        // The leave keyword with broken entries.
        BadDatagramRow{"LeaveWithoutSlash", "EndByteAnn", "", {}, {}, true},
        BadDatagramRow{"LeaveWithOneSlash", "EndByteAnn/127.0.0.2", "", {}, {}, true},
        BadDatagramRow{"LeaveWithoutEntry", "EndByte", "", {}, {}, true},
        BadDatagramRow{
            "LeaveWithAPortPast32Bits", "EndByteAnn/127.0.0.2/99999999999", "", {}, {}, true},
        BadDatagramRow{"LeaveWithANegativePort",
                       "EndByteAnn/127.0.0.2/-5",
                       "",
                       {"Ann Cut Off This Conection .  UserIP = 127.0.0.2 / UserPort = -5"}},
        // Not the sender's address: dropped.
        BadDatagramRow{"LeaveWithSpaces", "EndByte Ann / 127.0.0.2 / %1 ", "", {}, {}}),
    RowName());

}  // namespace
