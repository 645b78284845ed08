/*
 * Checks that a Roster keeps its texts, their selection and what it reports as a Qt list model in
 * step while entries are added and removed. Contents are read both through at() and isSelected()
 * and through data(), the way a list view reads them. In the removal tests a
 * QAbstractItemModelTester watches the model's signals and, in Fatal mode, aborts the run on an
 * inconsistency.
 */
#include "QtPrinters.h"
#include "RowName.h"
#include "core/Roster.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// An index outside the roster, negative or past the end, is a valid question with an empty answer,
// so a walk that uses an outdated count does not fail.
TEST(Roster, ReadingPastTheEndGivesTheEmptyText) {
    Roster roster;
    EXPECT_EQ(roster.at(0), QString());
    roster.add(QStringLiteral("Bob/127.0.0.1/5000"));
    EXPECT_EQ(roster.count(), 1);
    EXPECT_EQ(roster.at(0), QStringLiteral("Bob/127.0.0.1/5000"));
    EXPECT_EQ(roster.at(roster.count()), QString());
    EXPECT_EQ(roster.at(-1), QString());
    EXPECT_FALSE(roster.isSelected(roster.count()));
}

// Traced: A, B, C, B with C selected at index 2 becomes A, C, B with C selected at index 1.
// Removal goes by index, so the second B stays although its text is the same.
TEST(Roster, RemovalMovesTheLaterEntriesUpWithTheirSelection) {
    Roster roster;
    QAbstractItemModelTester tester(&roster, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const char* text : {"A/1.1.1.1/1", "B/1.1.1.2/1", "C/1.1.1.3/1", "B/1.1.1.2/1"}) {
        roster.add(QString::fromLatin1(text));
    }
    roster.setSelected(2, true);
    roster.removeAt(1);
    EXPECT_EQ(roster.count(), 3);
    EXPECT_EQ(roster.at(1), QStringLiteral("C/1.1.1.3/1"));
    EXPECT_TRUE(roster.isSelected(1));
    EXPECT_FALSE(roster.isSelected(2));
    EXPECT_EQ(roster.data(roster.index(2), Qt::DisplayRole).toString(),
              QStringLiteral("B/1.1.1.2/1"));
}

TEST(Roster, AnAddedEntryIsNotSelectedAndIsShownAtOnce) {
    Roster roster;
    QSignalSpy inserted(&roster, &QAbstractItemModel::rowsInserted);
    roster.add(QStringLiteral("A/1.1.1.1/1"));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_FALSE(roster.isSelected(0));
    EXPECT_EQ(roster.rowCount(), 1);
}

struct RemoveWhereRow {
    std::string name;
    // One letter per entry; the selected ones in capitals.
    QString entries;
    QChar removed;
    // The first index that may be removed; entries before it stay even when they match.
    int from = 1;
    QString remaining;
};
void PrintTo(const RemoveWhereRow& row, std::ostream* os) {
    *os << row.name;
}

class RemoveWhereTest : public testing::TestWithParam<RemoveWhereRow> {};

// The list that shows the roster is told of every removal as it happens, so that its lines and
// the selection stay with their entries.
TEST_P(RemoveWhereTest, RemovesEveryMatchOnceAndKeepsTheRestInOrderWithTheirSelection) {
    const RemoveWhereRow& row = GetParam();
    Roster roster;
    QAbstractItemModelTester tester(&roster, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int i = 0; i < row.entries.size(); ++i) {
        // The capital only carries the selection: the text is stored in lower case, so 'x' matches
        // selected and unselected entries alike.
        roster.add(row.entries[i].toLower());
        roster.setSelected(i, row.entries[i].isUpper());
    }
    roster.removeWhere(row.from, [&](const QString& text) { return text == row.removed; });
    QString remaining;
    for (int i = 0; i < roster.count(); ++i) {
        remaining += roster.isSelected(i) ? roster.at(i).toUpper() : roster.at(i);
        EXPECT_EQ(roster.data(roster.index(i), Qt::DisplayRole).toString(), roster.at(i));
    }
    EXPECT_EQ(remaining, row.remaining);
}

// In "sxxaXxBx" the indices 1, 2, 4, 5 and 7 go and "saB" is left. Neighbouring matches would
// expose a loop that steps over the entry moving into a removed one's place.
INSTANTIATE_TEST_SUITE_P(Rows, RemoveWhereTest,
                         testing::Values(RemoveWhereRow{"NoMatch", "sabc", 'x', 1, "sabc"},
                                         RemoveWhereRow{"OneInTheMiddle", "saXb", 'x', 1, "sab"},
                                         RemoveWhereRow{"AdjacentRuns", "sxxaXxBx", 'x', 1, "saB"},
                                         RemoveWhereRow{"AllButTheFirst", "sxxx", 'x', 1, "s"},
                                         RemoveWhereRow{"TheFirstEntryIsLeftOut", "xaxb", 'x', 1,
                                                        "xab"},
                                         RemoveWhereRow{"FromTheStart", "xaxB", 'x', 0, "aB"}),
                         RowName());

}  // namespace
