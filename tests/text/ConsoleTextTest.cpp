/*
 * Checks three steps on text bound for the terminal: splitting it at line breaks, making control
 * characters visible, and marking lines that look like the console's own. Each step has its own
 * table of rows, and its parameterised test compares the result of one call with the row's
 * expected value. The steps are called apart from one another, so no row shows how they work in
 * sequence.
 */
#include "QtPrinters.h"
#include "RowName.h"
#include "text/ConsoleText.h"

#include <gtest/gtest.h>

namespace {

struct LinesRow {
    const char* name;
    QString text;
    QStringList lines;
};

class ConsoleLines : public testing::TestWithParam<LinesRow> {};

TEST_P(ConsoleLines, SplitAtEveryKindOfLineBreak) {
    EXPECT_EQ(ConsoleText::lines(GetParam().text), GetParam().lines);
}

// A pair in either order, \r\n or \n\r, counts as one break. A break at the end opens no further
// line: "a\r\n\r\nb\r\n" gives "a", "" and "b", not a fourth, empty line. Empty text still gives
// one empty line rather than an empty list.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConsoleLines,
    testing::Values(LinesRow{"TranscriptLine", "Hello\r\n", {"Hello"}},
                    LinesRow{"ServerStartBox",
                             "IP:127.0.0.1/Port:5000 .\r\nThis Server Starts .",
                             {"IP:127.0.0.1/Port:5000 .", "This Server Starts ."}},
                    LinesRow{"LineFeedBeforeCarriageReturn",
                             "Error Appeared .\n\rConnection Error .",
                             {"Error Appeared .", "Connection Error ."}},
                    LinesRow{"LoneBreaks", "a\rb\nc", {"a", "b", "c"}},
                    LinesRow{"EmptyLineBetween", "a\r\n\r\nb\r\n", {"a", "", "b"}},
                    LinesRow{"NoBreak", "From Bob >> hi", {"From Bob >> hi"}},
                    LinesRow{"Empty", "", {""}}),
    RowName());

struct PrintableRow {
    const char* name;
    QString line;
    QString shown;
};

class ConsolePrintable : public testing::TestWithParam<PrintableRow> {};

TEST_P(ConsolePrintable, ControlCharactersCanNotReachTheTerminal) {
    EXPECT_EQ(ConsoleText::printable(GetParam().line), GetParam().shown);
}

// A control character below 0x20 shows as a caret and the character 64 places higher: 0x07 becomes
// ^G, 0x1b becomes ^[. Delete becomes ^?, and the C1 character 0x9b becomes U+FFFD. Tab passes
// unchanged. NUL is added as a QChar because a string literal would be read only up to it.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConsolePrintable,
    testing::Values(PrintableRow{"EscapeSequence", "\x1b[2Jgone", "^[[2Jgone"},
                    PrintableRow{"BellAndNul", QString("a\x07") + QChar(0) + "b", "a^G^@b"},
                    PrintableRow{"Delete", "x\x7f", "x^?"},
                    PrintableRow{"C1Introducer", QString("a") + QChar(0x9b) + "31m",
                                 QString("a") + QChar(QChar::ReplacementCharacter) + "31m"},
                    PrintableRow{"TabAndJapanese", "\t\u3053\u3093\u306b\u3061\u306f\u00d7",
                                 "\t\u3053\u3093\u306b\u3061\u306f\u00d7"}),
    RowName());

// A line and how it is shown, as above.
class ConsoleMark : public testing::TestWithParam<PrintableRow> {};

TEST_P(ConsoleMark, TranscriptLinesCanNotPassForTheConsolesOwn) {
    EXPECT_EQ(ConsoleText::markedLine(GetParam().line), GetParam().shown);
}

// The blank is part of the beginning: "-- Entered" is marked, "--x" is not. A bracket counts only
// as the first character.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConsoleMark,
    testing::Values(PrintableRow{"PlainChat", "hello Bob", "hello Bob"},
                    PrintableRow{"BoxLine", "[Caution] File Is Full .",
                                 "| [Caution] File Is Full ."},
                    PrintableRow{"Caption", "== Tavrik Server Edition 1.06(127.0.0.1/5000)",
                                 "| == Tavrik Server Edition 1.06(127.0.0.1/5000)"},
                    PrintableRow{"Answer", "-- Entered 10.0.0.1 .", "| -- Entered 10.0.0.1 ."},
                    // The mark itself is marked again, so that a marked line is never ambiguous.
                    PrintableRow{"TheMark", "| [x]", "| | [x]"},
                    // Only the beginnings the console uses; these are plain chat.
                    PrintableRow{"DashesWithoutBlank", "--x", "--x"},
                    PrintableRow{"EqualsWithoutBlank", "==x", "==x"},
                    PrintableRow{"BracketInside", "a [b]", "a [b]"}, PrintableRow{"Empty", "", ""}),
    RowName());

}  // namespace
