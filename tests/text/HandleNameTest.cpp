/*
 * Checks which handle names may be used and what a refusal tells the user. Each row goes through
 * one test body, which takes an empty answer from HandleName::refusal as permission and otherwise
 * looks in it for the row's piece of text and for the handle.
 */
#include "QtPrinters.h"
#include "RowName.h"
#include "text/HandleName.h"

#include <gtest/gtest.h>

namespace {

struct HandleRow {
    const char* name;
    QString handle;
    // Decides about the empty handle alone in these rows: it passes under Allowed, while a slash
    // or nothing but spaces is refused there too.
    HandleName::Empty empty;
    // Empty when the handle may be used; else a piece of the refusal, which names the rule.
    QString rule;
};

class HandleNameTest : public testing::TestWithParam<HandleRow> {};

TEST_P(HandleNameTest, AllowsOrNamesTheRuleItBreaks) {
    const HandleRow& row = GetParam();
    const QString refusal = HandleName::refusal(row.handle, row.empty);
    if (row.rule.isEmpty()) {
        EXPECT_EQ(refusal, QString());
        return;
    }
    EXPECT_TRUE(refusal.contains(row.rule)) << refusal.toStdString();
    // QString::contains finds an empty string in every text, and a refusal need not quote a handle
    // made of spaces, so blank handles are left out.
    if (!row.handle.trimmed().isEmpty()) {
        EXPECT_TRUE(refusal.contains(row.handle)) << "names the handle: " << refusal.toStdString();
    }
}

constexpr HandleName::Empty kRefused = HandleName::Empty::Refused;
constexpr HandleName::Empty kAllowed = HandleName::Empty::Allowed;

// Ten kanji pass although they take 20 bytes in the code page: the limit counts characters. The
// percent signs would expose a message filled by chained QString::arg calls, where a later
// argument replaces a "%2" that came in with the handle.
INSTANTIATE_TEST_SUITE_P(
    Rows, HandleNameTest,
    testing::Values(
        HandleRow{"Ascii", QStringLiteral("Ann"), kRefused, {}},
        HandleRow{"OneCharacter", QStringLiteral("A"), kRefused, {}},
        HandleRow{"TenKanji", QString::fromUtf8("山田太郎花子一二三四"), kRefused, {}},
        HandleRow{"HalfWidthKatakana", QString::fromUtf8("ﾀﾛｳ"), kRefused, {}},
        HandleRow{"LookAlikesTheCodePageCarries", QString::fromUtf8("〜¥"), kRefused, {}},
        HandleRow{"SpacesAroundAName", QStringLiteral(" Ann "), kRefused, {}},
        HandleRow{"EmptyForAClient", QString(), kRefused, QStringLiteral("empty")},
        HandleRow{"EmptyForTheServer", QString(), kAllowed, {}},
        HandleRow{"Slash", QStringLiteral("A/B"), kAllowed, QStringLiteral("\"/\"")},
        HandleRow{"ElevenCharacters", QStringLiteral("Abcdefghijk"), kRefused,
                  QStringLiteral("11 characters")},
        HandleRow{"PercentSignsStayAsTheyAre", QStringLiteral("%1%2%3%4%5%6"), kRefused,
                  QStringLiteral("%1%2%3%4%5%6 has 12 characters : a handle name has at most 10")},
        HandleRow{"TenCharactersOneOutsideTheBmpIsStillTooMuchForTheCodePage",
                  QString::fromUtf8("𠮷野家のお弁当です"), kRefused, QStringLiteral("U+20BB7")},
        HandleRow{"SpacesOnly", QStringLiteral("   "), kAllowed, QStringLiteral("only spaces")},
        HandleRow{"IdeographicSpacesOnly", QString::fromUtf8("　　"), kRefused,
                  QStringLiteral("only spaces")},
        HandleRow{"CharactersTheCodePageLacks", QString::fromUtf8("Zoë€"), kRefused,
                  QString::fromUtf8("ë (U+00EB), € (U+20AC)")},
        HandleRow{"Emoji", QString::fromUtf8("Ann😀"), kAllowed, QString::fromUtf8("😀 (U+1F600)")}),
    RowName());

}  // namespace
