/*
 * Checks formatTimeStamp against the C library's LC_TIME: each row names a locale, a moment and
 * the text expected. The locale is switched for one row and put back afterwards, so rows don't
 * affect each other. A locale missing from the machine skips its row instead of failing it.
 */
#include "log/TimeStamp.h"

#include "QtPrinters.h"
#include "RowName.h"
#include "TimeLocale.h"

#include <gtest/gtest.h>

namespace {

struct StampRow {
    const char* name;
    const char* locale;
    QDateTime moment;
    QString expected;
};

QDateTime at(int hour, int minute, int second, int millisecond = 0) {
    return QDateTime(QDate(2026, 12, 21), QTime(hour, minute, second, millisecond));
}

class TimeStampTest : public testing::TestWithParam<StampRow> {};

TEST_P(TimeStampTest, ShowsTheLocalesDateAndTime) {
    const StampRow& row = GetParam();
    // Must outlive the formatting call below. Its destructor also runs when GTEST_SKIP returns
    // early.
    const TimeLocale locale(row.locale);
    if (!locale.available()) {
        GTEST_SKIP() << "locale " << row.locale << " is not installed";
    }
    EXPECT_EQ(formatTimeStamp(row.moment), row.expected);
}

// Shared by the UTF-8 and EUC-JP rows: the charset may change the C library's bytes, not the
// resulting text.
const QString kJapaneseStamp = QString::fromUtf8("2026年12月21日 23時37分24秒");

INSTANTIATE_TEST_SUITE_P(
    Rows, TimeStampTest,
    testing::Values(StampRow{"Evening", "C", at(23, 37, 24), "12/21/26 23:37:24"},
                    StampRow{"LeadingZeros", "C", QDateTime(QDate(2026, 1, 5), QTime(8, 4, 9)),
                             "01/05/26 08:04:09"},
                    StampRow{"Midnight", "C", at(0, 0, 0), "12/21/26"},
                    // The stamp counts whole seconds: all of the first second is midnight.
                    StampRow{"MidnightWithMilliseconds", "C", at(0, 0, 0, 999), "12/21/26"},
                    StampRow{"SecondAfterMidnight", "C", at(0, 0, 1), "12/21/26 00:00:01"},
                    StampRow{"Noon", "C", at(12, 0, 0), "12/21/26 12:00:00"},
                    StampRow{"JapaneseUtf8", "ja_JP.UTF-8", at(23, 37, 24), kJapaneseStamp},
                    // The locale's own charset, not UTF-8, comes out of the C library here.
                    StampRow{"JapaneseEucJp", "ja_JP.eucJP", at(23, 37, 24), kJapaneseStamp}),
    RowName());

}  // namespace
