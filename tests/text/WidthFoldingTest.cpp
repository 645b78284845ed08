/*
 * Checks three text helpers, each with a table of rows and one test body: folding full-width
 * characters to ASCII, recognising a dotted IPv4 address, and counting and cutting text by code
 * points. The helpers do not call each other here, but the rows show how they fit together:
 * isCanonical refuses full-width digits, so an address typed that way has to go through fold
 * first.
 */
#include "QtPrinters.h"
#include "RowName.h"
#include "text/CodePoints.h"
#include "text/DottedIPv4.h"
#include "text/WidthFolding.h"

#include <gtest/gtest.h>

namespace {

struct FoldRow {
    const char* name;
    QString typed;
    QString folded;
};

class WidthFoldingTest : public testing::TestWithParam<FoldRow> {};

// The full-width forms lie 0xFEE0 above their ASCII partners: １ is U+FF11 and becomes U+0031. The
// ideographic space, U+3000, does not follow that distance and becomes U+0020.
TEST_P(WidthFoldingTest, FoldsOnlyWhatTheFullWidthModeMakesOfAsciiKeys) {
    EXPECT_EQ(WidthFolding::fold(GetParam().typed), GetParam().folded);
}

// Only U+FF01 to U+FF5E and the ideographic space change: the ends of that range, and the
// characters a full normalisation would also turn into digits or letters, stay.
INSTANTIATE_TEST_SUITE_P(
    Rows, WidthFoldingTest,
    testing::Values(
        FoldRow{"Ascii", QStringLiteral("10.0.0.1 x~!"), QStringLiteral("10.0.0.1 x~!")},
        FoldRow{"FullWidthAddress", QString::fromUtf8("１２７．０．０．９"),
                QStringLiteral("127.0.0.9")},
        FoldRow{"FullWidthLettersAndColon", QString::fromUtf8("ＨＯＳＴ：ｐｏｒｔ"),
                QStringLiteral("HOST:port")},
        FoldRow{"EndsOfTheRange", QString::fromUtf8("！～"), QStringLiteral("!~")},
        FoldRow{"IdeographicSpace", QString::fromUtf8("５０００　"), QStringLiteral("5000 ")},
        FoldRow{"JustOutsideTheRange", QString::fromUtf8("\uFF00\uFF5F｡ｱ"),
                QString::fromUtf8("\uFF00\uFF5F｡ｱ")},
        FoldRow{"NoNormalisationBeyondWidth", QString::fromUtf8("①²ﬁ㍉Ⅻ￥"),
                QString::fromUtf8("①²ﬁ㍉Ⅻ￥")},
        FoldRow{"KanaAndKanjiStay", QString::fromUtf8("あア亜"), QString::fromUtf8("あア亜")},
        FoldRow{"OutsideTheBmpStays", QString::fromUtf8("😀𠮷"), QString::fromUtf8("😀𠮷")}),
    RowName());

struct AddressRow {
    const char* name;
    QString text;
    bool canonical;
};

class DottedIPv4Test : public testing::TestWithParam<AddressRow> {};

TEST_P(DottedIPv4Test, TakesFourNumbersAsASourceAddressIsWritten) {
    EXPECT_EQ(DottedIPv4::isCanonical(GetParam().text), GetParam().canonical);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DottedIPv4Test,
    testing::Values(AddressRow{"Plain", QStringLiteral("192.168.0.7"), true},
                    AddressRow{"Zeros", QStringLiteral("0.0.0.0"), true},
                    AddressRow{"Highest", QStringLiteral("255.255.255.255"), true},
                    AddressRow{"PartTooLarge", QStringLiteral("256.1.1.1"), false},
                    AddressRow{"LeadingZero", QStringLiteral("10.0.0.01"), false},
                    AddressRow{"ThreeParts", QStringLiteral("10.0.1"), false},
                    AddressRow{"FiveParts", QStringLiteral("10.0.0.1.1"), false},
                    AddressRow{"TrailingDot", QStringLiteral("10.0.0.1."), false},
                    AddressRow{"EmptyPart", QStringLiteral("10..0.1"), false},
                    AddressRow{"Empty", QString(), false},
                    AddressRow{"Space", QStringLiteral("10.0.0.1 "), false},
                    AddressRow{"Sign", QStringLiteral("+1.0.0.1"), false},
                    AddressRow{"FourDigits", QStringLiteral("0010.0.0.1"), false},
                    AddressRow{"FullWidthUnfolded", QString::fromUtf8("１０.0.0.1"), false},
                    AddressRow{"ArabicIndicDigits", QString::fromUtf8("١٠.0.0.1"), false}),
    RowName());

struct CountRow {
    const char* name;
    QString text;
    // Code points, not UTF-16 units: ab😀c has a size() of 5 and counts as 4.
    qsizetype characters;
    // The most characters to keep; a limit beyond the end, such as 10 for a single character,
    // leaves the text whole.
    qsizetype limit;
    QString left;
};

class CodePointsTest : public testing::TestWithParam<CountRow> {};

TEST_P(CodePointsTest, CountsAndCutsWholeCharacters) {
    EXPECT_EQ(CodePoints::count(GetParam().text), GetParam().characters);
    EXPECT_EQ(CodePoints::left(GetParam().text, GetParam().limit), GetParam().left);
}

// The limits 3 and 2 on ab😀c fall on either side of the surrogate pair: 3 keeps both of its units,
// four units in all, and 2 stops before it. Cutting at three units would leave half a pair.
INSTANTIATE_TEST_SUITE_P(
    Rows, CodePointsTest,
    testing::Values(
        CountRow{"Ascii", QStringLiteral("hello"), 5, 3, QStringLiteral("hel")},
        CountRow{"OneOutsideTheBmp", QString::fromUtf8("ab😀c"), 4, 3, QString::fromUtf8("ab😀")},
        CountRow{"CutBeforeAPair", QString::fromUtf8("ab😀c"), 4, 2, QStringLiteral("ab")},
        CountRow{"LoneSurrogateCountsAsOne", QString(QChar(0xD800)) + "ab", 3, 1,
                 QString(QChar(0xD800))},
        CountRow{"ShorterThanTheLimit", QString::fromUtf8("𠮷"), 1, 10, QString::fromUtf8("𠮷")}),
    RowName());

}  // namespace
