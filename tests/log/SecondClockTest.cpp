/*
 * Brackets two SecondClock readings between two system readings, checking for local time, no
 * milliseconds and no step backwards.
 */
#include "QtPrinters.h"
#include "log/SecondClock.h"

#include <gtest/gtest.h>

namespace {

QDateTime wholeSecond(const QDateTime& moment) {
    return QDateTime(moment.date(),
                     QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
}

TEST(SecondClock, GivesTheLocalTimeInWholeSeconds) {
    SecondClock clock;
    // Cut to the second as well: at 10:00:00.700 the clock gives 10:00:00.000, below an uncut
    // bound.
    const QDateTime before = wholeSecond(QDateTime::currentDateTime());
    const QDateTime first = clock();
    const QDateTime second = clock();
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_EQ(first.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(first.time().msec(), 0);
    EXPECT_LE(before, first);
    EXPECT_LE(first, second);
    EXPECT_LE(second, after);
}

}  // namespace
