/*
 * Checks on four lengths that TranscriptLine::append puts a text and a line end behind what the
 * transcript already holds, and shortens the text only when it is longer than
 * kMostShownCharacters.
 */
#include "QtPrinters.h"
#include "RowName.h"
#include "core/TranscriptLine.h"

#include <gtest/gtest.h>

namespace {

struct CutRow {
    const char* name;
    qsizetype length;
    bool cut;
};

class TranscriptLineCut : public testing::TestWithParam<CutRow> {};

TEST_P(TranscriptLineCut, OnlyBeyondTheLimitWithAMarkOfTheWholeLength) {
    const CutRow& row = GetParam();
    const QString text(row.length, u'x');
    QString transcript = QStringLiteral("before\r\n");
    TranscriptLine::append(transcript, text);
    // The mark gives the length before the cut, not the number of characters dropped: the longest
    // row must end in "[... cut, 65507 characters in all]".
    const QString shown =
        row.cut ? QString(TranscriptLine::kMostShownCharacters, u'x') +
                      QStringLiteral(" [... cut, %1 characters in all]").arg(row.length)
                : text;
    EXPECT_EQ(transcript, QStringLiteral("before\r\n") + shown + QStringLiteral("\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TranscriptLineCut,
    testing::Values(CutRow{"Empty", 0, false},
                    CutRow{"AtTheLimit", TranscriptLine::kMostShownCharacters, false},
                    CutRow{"OneBeyond", TranscriptLine::kMostShownCharacters + 1, true},
                    CutRow{"Largest", 65507, true}),
    RowName());

}  // namespace
