/*
 * Checks how Extraction takes an entry text apart into handle, address and port, and how
 * UserEntry::join puts one together. One table pairs texts with the exact parts expected, a second
 * lists texts that must give no entry at all.
 */
#include "QtPrinters.h"
#include "RowName.h"
#include "core/UserEntry.h"

#include <gtest/gtest.h>

namespace {

struct Split {
    const char* name;
    QString text;
    QString handle;
    QString address;
    qint32 port;
    int firstSlash;
    int lastSlash;
};

class ExtractionSplits : public testing::TestWithParam<Split> {};

TEST_P(ExtractionSplits, IntoHandleAddressAndPort) {
    const Split& row = GetParam();
    const std::optional<UserEntry> entry = Extraction(row.text);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->handle, row.handle);
    EXPECT_EQ(entry->address, row.address);
    EXPECT_EQ(entry->port, row.port);
    EXPECT_EQ(entry->firstSlash, row.firstSlash);
    EXPECT_EQ(entry->lastSlash, row.lastSlash);
}

// The first slash ends the handle and the last one begins the port, so "A/B/C/7" gives A, B/C and
// 7. Handle and address may be empty, and the port is a signed number: -5 passes.
INSTANTIATE_TEST_SUITE_P(
    Entries, ExtractionSplits,
    testing::Values(Split{"Plain", "Ann/192.168.0.7/5001", "Ann", "192.168.0.7", 5001, 4, 16},
                    Split{"EmptyHandle", "/10.0.0.1/80", "", "10.0.0.1", 80, 1, 10},
                    Split{"ExtraSlashesStayInTheAddress", "A/B/C/7", "A", "B/C", 7, 2, 6},
                    Split{"EmptyAddress", "Ann//5", "Ann", "", 5, 4, 5},
                    Split{"NegativePort", "Ann/1.2.3.4/-5", "Ann", "1.2.3.4", -5, 4, 12},
                    Split{"BlanksAroundThePort", "Ann/1.2.3.4/ 5001 ", "Ann", "1.2.3.4", 5001, 4,
                          12},
                    Split{"LargestPort", "a/b/2147483647", "a", "b", 2147483647, 2, 4}),
    RowName());

struct Refused {
    const char* name;
    QString text;
};

class ExtractionFails : public testing::TestWithParam<Refused> {};

TEST_P(ExtractionFails, OnAMissingSlashOrABadPort) {
    EXPECT_FALSE(Extraction(GetParam().text).has_value());
}

// The port must be a number as a whole and fit 32 bits: "50x1" is not read as 50. "Ann/5001" fails
// despite its good number, because one slash cannot mark off an address.
INSTANTIATE_TEST_SUITE_P(Entries, ExtractionFails,
                         testing::Values(Refused{"NoSlash", "Ann"}, Refused{"OneSlash", "Ann/5001"},
                                         Refused{"Empty", ""},
                                         Refused{"PortNotANumber", "Ann/192.168.0.7/x"},
                                         Refused{"PortEmpty", "Ann/192.168.0.7/"},
                                         Refused{"PortPast32Bits", "Ann/1.2.3.4/99999999999"},
                                         Refused{"PortWithText", "Ann/1.2.3.4/50x1"}),
                         RowName());

TEST(UserEntry, JoinsThePartsWithTheSlashAndADecimalPort) {
    EXPECT_EQ(UserEntry::join("Bob", "192.168.0.2", 5000), QStringLiteral("Bob/192.168.0.2/5000"));
    EXPECT_EQ(UserEntry::join("", "1.2.3.4", 0), QStringLiteral("/1.2.3.4/0"));
}

}  // namespace
