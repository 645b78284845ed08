#include "RowName.h"
#include "core/KeywordScan.h"
#include "core/WireProtocol.h"
#include "text/Cp932.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// The scan looks for the end both keywords share ("Byte"), then before it: the rows put keywords
// at the start, the middle and the end, cut them short, break them by one byte, and give the
// shared end without either beginning.
struct ScanRow {
    const char* name;
    QByteArray bytes;
    bool mayHold;
};

class KeywordScanTest : public testing::TestWithParam<ScanRow> {};

TEST_P(KeywordScanTest, FindsEveryKeywordAndNothingElse) {
    const ScanRow& row = GetParam();
    EXPECT_EQ(KeywordScan::mayHoldKeyword(row.bytes), row.mayHold);
    // Text that holds a keyword always comes from bytes that hold it.
    const QString text = Cp932::decode(row.bytes);
    if (text.contains(WireProtocol::kJoinKeyword) || text.contains(WireProtocol::kLeaveKeyword)) {
        EXPECT_TRUE(row.mayHold);
    }
}

QByteArray at(int offset, const char* keyword, int after = 0) {
    return QByteArray(offset, 'x') + keyword + QByteArray(after, 'y');
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeywordScanTest,
    testing::Values(
        ScanRow{"Empty", "", false}, ScanRow{"PlainChat", "Hello, how are you doing today?", false},
        ScanRow{"JoinAlone", "StartByte", true}, ScanRow{"LeaveAlone", "EndByte", true},
        ScanRow{"JoinAfterOne", at(1, "StartByteAnn/127.0.0.2/5001"), true},
        ScanRow{"JoinAfterSix", at(6, "StartByte"), true},
        ScanRow{"JoinAfterSeven", at(7, "StartByte"), true},
        ScanRow{"JoinAfterThirteen", at(13, "StartByte", 3), true},
        ScanRow{"LeaveAfterFive", at(5, "EndByte", 1), true},
        ScanRow{"LeaveAfterEight", at(8, "EndByte"), true},
        ScanRow{"LeaveAtTheEndOfALongLine", at(493, "EndByte"), true},
        ScanRow{"JoinAtTheEndOfALongLine", at(491, "StartByte"), true},
        ScanRow{"JoinCutAtTheEnd", at(20, "StartByt"), false},
        ScanRow{"LeaveCutAtTheEnd", at(20, "EndByt"), false},
        ScanRow{"JoinWithOneByteWrong", at(3, "StartBytE"), false},
        ScanRow{"LeaveWithOneByteWrong", at(3, "EndbYte"), false},
        ScanRow{"LettersOfBothKeywords", "ByteStart EndStart tByteEnd StarByte", false},
        ScanRow{"SharedEndAlone", "Byte xByte tByte ndByte Bytes", false},
        ScanRow{"SharedEndRightAtTheStart", "Byte of EndByte", true},
        ScanRow{"CaseMatters", "startbyte endbyte STARTBYTE", false},
        // 82 53 is a double-byte character: the bytes hold "StartByte", its text does not.
        ScanRow{"KeywordBehindALeadByte", "\x82StartByte", true},
        ScanRow{"DoubleByteTextWithoutKeyword", QByteArray::fromHex("82a082a282a482a682a8") + "xyz",
                false}),
    RowName());

}  // namespace
