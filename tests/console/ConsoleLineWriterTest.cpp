#include "InputPipe.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "console/ConsoleInput.h"
#include "console/ConsoleLineWriter.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Transcript text as the console prints it. Lines of printable ASCII ended by CR LF take a path
// of their own; the rows put every other kind of line before, among and after them, and control
// characters at each place of a group of four.
struct TranscriptRow {
    const char* name;
    QString text;
    QString printed;
};

class ConsoleTranscriptLines : public testing::TestWithParam<TranscriptRow> {};

TEST_P(ConsoleTranscriptLines, PrintsEachLineVisiblyAndMarked) {
    const TranscriptRow& row = GetParam();
    InputPipe pipe;
    const ConsoleInput input(pipe.readFd());
    QBuffer output;
    ASSERT_TRUE(output.open(QIODevice::ReadWrite));
    ConsoleLineWriter lines(output, input);
    lines.transcript(row.text);
    EXPECT_EQ(QString::fromUtf8(output.data()), row.printed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConsoleTranscriptLines,
    testing::Values(
        TranscriptRow{"Empty", "", "\n"},
        TranscriptRow{"PlainLines", "Hello\r\nHow are you?\r\n", "Hello\nHow are you?\n"},
        TranscriptRow{"EmptyLineAmongThem", "a\r\n\r\nb\r\n", "a\n\nb\n"},
        TranscriptRow{"NoBreakAtTheEnd", "a\r\nlast", "a\nlast\n"},
        TranscriptRow{"LoneBreaks", "a\r\nb\rc\nd\n\re\r\n", "a\nb\nc\nd\ne\n"},
        TranscriptRow{"EndsInACarriageReturn", "a\r\nb\r", "a\nb\n"},
        TranscriptRow{"ControlsAtEachPlaceOfFour",
                      "x\x1b"
                      "bcd\r\nab\x7f"
                      "d\r\nabc\x01\r\nabcd\x02\r\n\tok\r\n",
                      "x^[bcd\nab^?d\nabc^A\nabcd^B\n\tok\n"},
        TranscriptRow{"PlainAfterAControlLine", "\x1b[31m\r\nplain\r\n", "^[[31m\nplain\n"},
        TranscriptRow{"NotAscii", QStringLiteral("\u3053\u3093\u306B\u3061\u306F\r\nab\u0085c\r\n"),
                      QStringLiteral("\u3053\u3093\u306B\u3061\u306F\nab\uFFFDc\n")},
        TranscriptRow{"OwnBeginningsMarked", "[Run Log] x\r\n-- y\r\n== z\r\n| w\r\nok\r\n",
                      "| [Run Log] x\n| -- y\n| == z\n| | w\nok\n"}),
    RowName());

// On the journal every line begins with its priority: a text that begins like one (from the
// network) is behind it, and so never read as a priority of its own; the notices and the notes of
// a fault are warnings.
TEST(ConsoleJournalLines, EveryLineCarriesItsPriority) {
    InputPipe pipe;
    const ConsoleInput input(pipe.readFd());
    QBuffer output;
    ASSERT_TRUE(output.open(QIODevice::ReadWrite));
    ConsoleLineWriter lines(output, input);
    lines.markPriorities();
    lines.transcript(QStringLiteral("<0>forged\r\n-- fake\r\nplain\x1b\r\n"));
    lines.caption(QStringLiteral("Tavrik Server Edition 1.06"));
    lines.note(QStringLiteral("Ann Accessed This Server ."));
    lines.box(QStringLiteral("This Server Starts ."), QStringLiteral("Server Start"));
    lines.notice(QStringLiteral("first\r\nsecond"), QStringLiteral("Error 04"));
    lines.fault(QStringLiteral("Entry.ZQV cannot be read: Permission denied ."));
    EXPECT_EQ(QString::fromUtf8(output.data()),
              QStringLiteral("<6><0>forged\n<6>| -- fake\n<6>plain^[\n"
                             "<6>== Tavrik Server Edition 1.06\n"
                             "<6>-- Ann Accessed This Server .\n"
                             "<6>[Server Start] This Server Starts .\n"
                             "<4>[Error 04] first\n<4>[Error 04] second\n"
                             "<4>Entry.ZQV cannot be read: Permission denied .\n"));
}

}  // namespace
