/*
 * Checks the one-line texts that TranscriptWords builds for a group of arriving members and for
 * the echo of a sent line. Both suites are tables: a row holds the arguments and the exact line
 * expected, and one test body compares the whole string, so spacing and punctuation count too. A
 * helper makes the arriving members from a count, which keeps a row for 200 members as short as a
 * row for two.
 */
#include "QtPrinters.h"
#include "RowName.h"
#include "chat/TranscriptWords.h"
#include "client/PeerEntry.h"

#include <gtest/gtest.h>

namespace {

QList<PeerEntry> entries(int count, const QString& handle = QStringLiteral("M")) {
    QList<PeerEntry> list;
    for (int n = 0; n < count; ++n) {
        list << *PeerEntry::parse(
            QStringLiteral("%1%2/127.0.0.5/%3").arg(handle).arg(n).arg(2000 + n));
    }
    return list;
}

struct ArrivalRow {
    const char* name;
    QList<PeerEntry> entries;
    QString line;
};

class ArrivedTest : public testing::TestWithParam<ArrivalRow> {};

TEST_P(ArrivedTest, IsOneLineThatCanBeRead) {
    EXPECT_EQ(TranscriptWords::arrived(GetParam().entries), GetParam().line);
}

// Ten entries are all named; of 200 the first ten are named and 200 - 10 = 190 counted. In
// LongHandlesCut the number behind the 100 letters falls to the cut at 20, so both names read the
// same.
INSTANTIATE_TEST_SUITE_P(
    Rows, ArrivedTest,
    testing::Values(
        // One member keeps its whole entry: where it is matters.
        ArrivalRow{"One", entries(1), QStringLiteral("M0/127.0.0.5/2000 is here .")},
        ArrivalRow{"Two", entries(2), QStringLiteral("2 members are here: M0 and M1 .")},
        ArrivalRow{
            "AllNamed", entries(10),
            QStringLiteral("10 members are here: M0, M1, M2, M3, M4, M5, M6, M7, M8 and M9 .")},
        ArrivalRow{"TheRestCounted", entries(200),
                   QStringLiteral("200 members are here: M0, M1, M2, M3, M4, M5, M6, M7, M8, M9 "
                                  "and 190 more .")},
        // The server admits handles far longer than a line can name.
        ArrivalRow{"LongHandlesCut", entries(2, QString(100, 'x')),
                   QStringLiteral("2 members are here: ") + QString(20, 'x') +
                       QStringLiteral("… and ") + QString(20, 'x') + QStringLiteral("… .")},
        ArrivalRow{"ControlCharactersShown", entries(2, QStringLiteral("a\x1b")),
                   QStringLiteral("2 members are here: a^[0 and a^[1 .")}),
    RowName());

struct SentRow {
    const char* name;
    QStringList handles;
    // When set, the handles are not named: the Everybody row passes Bob and Cy and expects
    // neither.
    bool everybody;
    QString line;
};

class SentTest : public testing::TestWithParam<SentRow> {};

// The %1 has to come out as typed. Text put into a pattern before a later arg() call would have
// its marker replaced.
TEST_P(SentTest, IsOneLineNamingTheRecipients) {
    EXPECT_EQ(
        TranscriptWords::sent(GetParam().handles, GetParam().everybody, QStringLiteral("hi %1")),
        GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SentTest,
    testing::Values(SentRow{"One", {QStringLiteral("Bob")}, false, QStringLiteral("To Bob> hi %1")},
                    SentRow{"Some",
                            {QStringLiteral("Bob"), QStringLiteral("Cy"), QStringLiteral("Dee")},
                            false,
                            QStringLiteral("To Bob, Cy and Dee> hi %1")},
                    SentRow{"Everybody",
                            {QStringLiteral("Bob"), QStringLiteral("Cy")},
                            true,
                            QStringLiteral("To everybody> hi %1")}),
    RowName());

}  // namespace
