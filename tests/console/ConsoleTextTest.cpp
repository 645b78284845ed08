/*
 * Checks, by tables of rows, how text is split into lines, how a line is made fit for a terminal,
 * and how the server's command line is parsed. Each suite pairs a row struct with one
 * parameterized test, which feeds the row's input to the function under test and compares the
 * result with the row's expectation. The rows share no state, so a case can be added or dropped
 * without touching the others.
 */
#include "QtPrinters.h"
#include "RowName.h"
#include "console/ConsoleText.h"
#include "console/StartOptions.h"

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

// A carriage return and a line feed side by side count as one break in either order, and each
// alone is a break too. A break at the end opens no further line: "a\r\n\r\nb\r\n" gives "a", ""
// and "b". Empty text still gives one empty line, not an empty list.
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

// A control character below 0x20 shows as ^ and the character 0x40 above it: 0x1b becomes ^[ and
// 0x07 becomes ^G. Tab is the exception and passes through. 0x7f shows as ^?, and 0x9b is replaced
// as a whole. The pieces are joined with + because a literal would end at the NUL, and "\x9b31m"
// would be read as one longer hex escape.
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

struct OptionsRow {
    const char* name;
    QStringList arguments;
    bool console;
    bool dataHome;
    // Unset means that the option was not given, which differs from an empty value: "--handle="
    // must yield an empty string.
    std::optional<QString> handle;
    std::optional<QString> port;
    bool fails;
};

class StartOptionsParse : public testing::TestWithParam<OptionsRow> {};

TEST_P(StartOptionsParse, ReadsTheCommandLine) {
    const OptionsRow& row = GetParam();
    // The first element stands for the program's name, as in a process's argument list; the rows
    // hold what follows it.
    const StartOptions options =
        StartOptions::parse(QStringList{QStringLiteral("tavrik-server")} + row.arguments);
    EXPECT_EQ(!options.error.isEmpty(), row.fails) << options.error.toStdString();
    // A failing row is checked for an error text alone, so its other expected values are not
    // compared.
    if (row.fails) {
        return;
    }
    EXPECT_EQ(options.mode == StartOptions::Mode::Console, row.console);
    EXPECT_EQ(options.dataHome, row.dataHome);
    EXPECT_EQ(options.handle, row.handle);
    EXPECT_EQ(options.port, row.port);
}

// Without --console an unknown option such as -platform is no error, but --handle is; with
// --console an unknown option fails. "--port=0" comes back as the text "0", so the parser leaves
// the port's range unjudged.
INSTANTIATE_TEST_SUITE_P(
    Rows, StartOptionsParse,
    testing::Values(
        OptionsRow{"Desktop", {}, false, false, {}, {}, false},
        OptionsRow{"QtOptionsStayForQt", {"-platform", "offscreen"}, false, false, {}, {}, false},
        OptionsRow{"DataHome", {"--data-home"}, false, true, {}, {}, false},
        OptionsRow{"ConsoleAsks", {"--console"}, true, false, {}, {}, false},
        OptionsRow{"ConsoleWithBoth",
                   {"--console", "--handle", "Bob", "--port", "5000"},
                   true,
                   false,
                   "Bob",
                   "5000",
                   false},
        OptionsRow{
            "EqualsForm", {"--handle=", "--console", "--port=0"}, true, false, "", "0", false},
        OptionsRow{"ValueMissing", {"--console", "--port"}, true, false, {}, {}, true},
        OptionsRow{"HandleWithoutConsole", {"--handle", "Bob"}, false, false, {}, {}, true},
        OptionsRow{"UnknownWithConsole", {"--console", "--colour"}, true, false, {}, {}, true}),
    RowName());

}  // namespace
