/*
 * Holds the CP932 conversion to literal bytes and texts: three tables cover the round trip, broken
 * input and the text as it arrives, and single tests cover what cannot be encoded and which bytes
 * lead a pair. Each table is a struct of expectations, a parameterised suite and one test body,
 * with RowName turning a row's name into the test's name. As the expected bytes are literals,
 * encode and decode are held to fixed values and not merely to each other.
 */
#include "QtPrinters.h"
#include "RowName.h"
#include "text/Cp932.h"

#include <gtest/gtest.h>

namespace {

// One row is compared in both directions, so only texts that come back unchanged belong here; a
// character that arrives as another one goes into the Carried rows.
struct RoundTrip {
    const char* name;
    QString text;
    QByteArray bytes;
};

class Cp932RoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(Cp932RoundTrip, EncodesToTheCodePageBytesAndBack) {
    EXPECT_EQ(Cp932::encode(GetParam().text), GetParam().bytes);
    EXPECT_EQ(Cp932::decode(GetParam().bytes), GetParam().text);
}

// The last kanji of the Japanese row ends in 0x5C, the backslash of ASCII, so a decoder that
// looked at single bytes would split it. The NulBytes row gives its length, 3, because a
// QByteArray made from the literal alone would stop at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, Cp932RoundTrip,
    testing::Values(
        RoundTrip{"Empty", QString(), QByteArray()},
        RoundTrip{"AsciiWithBackslashAndTilde", QStringLiteral("C:\\chat ~Ann~"),
                  QByteArray("C:\\chat ~Ann~")},
        RoundTrip{"RefusalPrefix", QString::fromUtf8("×××You"),
                  QByteArray("\x81\x7e\x81\x7e\x81\x7eYou")},
        RoundTrip{"Japanese", QString::fromUtf8("こんにちは表"),
                  QByteArray("\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x95\x5c")},
        RoundTrip{"HalfWidthKatakana", QString::fromUtf8("ｱｲｳ"), QByteArray("\xb1\xb2\xb3")},
        RoundTrip{"FullWidthTilde", QString::fromUtf8("～"), QByteArray("\x81\x60")},
        RoundTrip{"NulBytes", QString(QChar(0)) + "a" + QChar(0), QByteArray("\0a\0", 3)}),
    RowName());

// Compared in one direction only: different broken bytes decode to the same U+FFFD, so nothing
// leads back to them.
struct BrokenBytes {
    const char* name;
    QByteArray bytes;
    QString text;
};

class Cp932BrokenBytes : public testing::TestWithParam<BrokenBytes> {};

TEST_P(Cp932BrokenBytes, BecomeReplacementCharactersAndDecodingGoesOn) {
    EXPECT_EQ(Cp932::decode(GetParam().bytes), GetParam().text);
}

const QString kBad = QString(QChar(0xFFFD));

// A lead byte without its second byte costs one U+FFFD and does not swallow what follows: after
// 0x82 the space and the x are kept.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Cp932BrokenBytes,
    testing::Values(BrokenBytes{"CutLeadByteAtTheEnd", QByteArray("ab\x82"), "ab" + kBad},
                    BrokenBytes{"LeadByteBeforeAscii", QByteArray("\x82 x"), kBad + " x"},
                    BrokenBytes{"UndefinedSingleByte", QByteArray("a\xa0z"), "a" + kBad + "z"},
                    BrokenBytes{"UndefinedBytesInARow", QByteArray("\xfd\xfe\xff"),
                                kBad + kBad + kBad},
                    BrokenBytes{"ValidAfterInvalid", QByteArray("\xff\x82\xa0"),
                                kBad + QString::fromUtf8("あ")}),
    RowName());

TEST(Cp932, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // One question mark for a character, not for a UTF-16 unit: the emoji is a surrogate pair and
    // still gives a single "?".
    EXPECT_EQ(Cp932::encode(QString::fromUtf8("a€b😀c")), QByteArray("a?b?c"));
    EXPECT_EQ(Cp932::encode(QString(QChar(0xD800)) + "x"), QByteArray("?x"));
}

// What a client flags before sending: the characters that would go out as "?", each once; a
// "?" that was typed is no such character.
TEST(Cp932, TellsTheCharactersItCanNotHold) {
    // The euro sign occurs twice in the text and once in the result, which keeps the order of
    // first appearance.
    EXPECT_EQ(Cp932::unencodable(QString::fromUtf8("a€b😀c€ あ?")), QString::fromUtf8("€😀"));
    EXPECT_EQ(Cp932::unencodable(QString::fromUtf8("あいう ? ｶﾀｶﾅ ～")), QString());
    EXPECT_EQ(Cp932::unencodable(QString(QChar(0xD800))), QString(QChar(0xD800)));
}

// What a person is told: each character with its code, so that one that does not show (a zero
// width joiner, a lone surrogate) is named too.
TEST(Cp932, NamesTheCharactersItCanNotHoldWithTheirCodes) {
    EXPECT_EQ(Cp932::nameUnencodable(QString::fromUtf8("a€b😀€")),
              QString::fromUtf8("€ (U+20AC), 😀 (U+1F600)"));
    EXPECT_EQ(Cp932::nameUnencodable(QString::fromUtf8("x‍y")), QStringLiteral("‍ (U+200D)"));
    // A lone surrogate is named by its code alone, without the character and the space that come
    // before the bracket elsewhere.
    EXPECT_EQ(Cp932::nameUnencodable(QString(QChar(0xDC00))), QStringLiteral("(U+DC00)"));
    EXPECT_EQ(Cp932::nameUnencodable(QString::fromUtf8("こんにちは")), QString());
    EXPECT_EQ(Cp932::lineRefusal(QString::fromUtf8("こんにちは")), QString());
    EXPECT_TRUE(Cp932::lineRefusal(QString::fromUtf8("5€")).contains(QStringLiteral("(U+20AC)")));
}

// Where the code page's table maps a character to another one, the text that arrives is not
// the one typed: a sender is shown what arrives.
struct Carried {
    const char* name;
    QString typed;
    QString arrives;
};

class Cp932Carried : public testing::TestWithParam<Carried> {};

TEST_P(Cp932Carried, IsTheTextDecodedBackFromItsBytes) {
    EXPECT_EQ(Cp932::carried(GetParam().typed), GetParam().arrives);
    // Both 〜 and the ～ that arrives for it encode to 0x81 0x60, so sending the shown text puts the
    // same bytes on the wire.
    EXPECT_EQ(Cp932::encode(Cp932::carried(GetParam().typed)), Cp932::encode(GetParam().typed))
        << "the same bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp932Carried,
    testing::Values(Carried{"Ascii", QStringLiteral("hello ~\\"), QStringLiteral("hello ~\\")},
                    Carried{"Japanese", QString::fromUtf8("こんにちは表ｶﾅ"),
                            QString::fromUtf8("こんにちは表ｶﾅ")},
                    Carried{"WaveDash", QString::fromUtf8("〜"), QString::fromUtf8("～")},
                    Carried{"EmDash", QString::fromUtf8("—"), QString::fromUtf8("―")},
                    Carried{"Yen", QString::fromUtf8("¥100"), QStringLiteral("\\100")},
                    Carried{"DoubleVerticalLineAndMinus", QString::fromUtf8("‖−"),
                            QString::fromUtf8("∥－")}),
    RowName());

// The four ends of the ranges 0x81 to 0x9F and 0xE0 to 0xFC must lead a pair. 0xB1 lies between
// them and is a whole character, the half-width ｱ of the round trip rows.
TEST(Cp932, LeadBytesAreTheTwoByteRanges) {
    EXPECT_FALSE(Cp932::isLeadByte(0x7E));
    EXPECT_TRUE(Cp932::isLeadByte(0x81));
    EXPECT_TRUE(Cp932::isLeadByte(0x9F));
    EXPECT_FALSE(Cp932::isLeadByte(0xA0));
    EXPECT_FALSE(Cp932::isLeadByte(0xB1));
    EXPECT_TRUE(Cp932::isLeadByte(0xE0));
    EXPECT_TRUE(Cp932::isLeadByte(0xFC));
    EXPECT_FALSE(Cp932::isLeadByte(0xFD));
}

}  // namespace
