#include "QtPrinters.h"
#include "core/Roster.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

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

}  // namespace
