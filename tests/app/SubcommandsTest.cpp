#include "AdmissionFileBytes.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "app/StartOptions.h"
#include "app/SubcommandMode.h"
#include "cli/TerminalEncoding.h"
#include "text/Cp932.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The subcommands on a fresh data folder, with the answers and complaints caught.
class SubcommandsTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so no test works on a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Runs one command line; its exit status. The answers land in m_out, complaints in m_err.
    int run(const QStringList& arguments, const QByteArray& codeset = "UTF-8") {
        const StartOptions options =
            StartOptions::parse(QStringList{QStringLiteral("tavrik-server")} + arguments);
        // This can't be an ASSERT, which needs a function returning void. After a parse error the
        // subcommand therefore still runs, and the test is marked as failed.
        EXPECT_EQ(options.error, QString());
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int status =
            runSubcommand(options, QDir(m_dir.path()), TerminalEncoding(codeset), out, err);
        // Both results are replaced, not appended to, so a test must check them before its next
        // run.
        m_out = out.data();
        m_err = err.data();
        return status;
    }

    // Opening with WriteOnly truncates, so the file is replaced whole. The bytes are flushed when
    // `file` goes out of scope, before a later run reads them. A failed ASSERT leaves this helper
    // only, not the test that called it.
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray read(const QString& name) const {
        QFile file(path(name));
        // A missing file and an empty one both give an empty array; where the difference matters,
        // a test asks QFile::exists instead.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
    QByteArray m_out;
    QByteArray m_err;
};

// An address typed with the input method in its full-width mode is the ASCII one.
TEST_F(SubcommandsTest, FullWidthAddressesAreTheAsciiOnes) {
    EXPECT_EQ(run({"admit", QString::fromUtf8("１９２．１６８．０．７")}), 0);
    EXPECT_EQ(m_out, QByteArray("Entered 192.168.0.7 .\n"));
    EXPECT_EQ(read(QStringLiteral("Entry.ZQV")),
              admissionFileBytes({QStringLiteral("192.168.0.7")}));
    EXPECT_EQ(run({"remove", QString::fromUtf8("１９２．１６８．０．７")}), 0);
    EXPECT_EQ(m_out, QByteArray("Deleted 192.168.0.7 .\n"));
}

// Entry when not listed, Delete when listed, at the positions the editor's lookup finds.
TEST_F(SubcommandsTest, AdmitAndRemoveChangeTheListAsTheEditorDoes) {
    // Listing a folder without a list file succeeds with no output, and must not create the file
    // as a side effect.
    EXPECT_EQ(run({"entries"}), 0);
    EXPECT_EQ(m_out, QByteArray());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Entry.ZQV"))));

    EXPECT_EQ(run({"admit", "192.168.0.7"}), 0);
    EXPECT_EQ(m_out, QByteArray("Entered 192.168.0.7 .\n"));
    EXPECT_EQ(run({"admit", "192.168.0.8"}), 0);
    EXPECT_EQ(read(QStringLiteral("Entry.ZQV")),
              admissionFileBytes({QStringLiteral("192.168.0.7"), QStringLiteral("192.168.0.8")}));

    EXPECT_EQ(run({"admit", "192.168.0.7"}), StartOptions::kExitFailure);
    EXPECT_EQ(m_err, QByteArray("tavrik-server: 192.168.0.7 is already listed\n"));
    EXPECT_EQ(run({"remove", "192.168.0.9"}), StartOptions::kExitFailure);
    EXPECT_EQ(m_err, QByteArray("tavrik-server: 192.168.0.9 is not listed\n"));

    EXPECT_EQ(run({"remove", "192.168.0.7"}), 0);
    EXPECT_EQ(m_out, QByteArray("Deleted 192.168.0.7 .\n"));
    // A record takes 18 bytes, two in front and 16 for the address. Removing the first one
    // rewrites those 18 bytes in place and leaves the second record where it was.
    EXPECT_EQ(read(QStringLiteral("Entry.ZQV")).left(18),
              QByteArray::fromHex("e703") + QByteArray(16, ' '));
    // A deleted record keeps its place; the next entry goes behind the records written.
    EXPECT_EQ(run({"admit", "192.168.0.7"}), 0);
    EXPECT_EQ(run({"entries"}), 0);
    // The numbers count places in the file, not live entries: deleted place 1 is skipped but still
    // counted, so the list starts at 2 and the address entered again stands at 3.
    EXPECT_EQ(m_out, QByteArray("  2 192.168.0.8\n  3 192.168.0.7\n"));
}

TEST_F(SubcommandsTest, EntriesListsWhatALookupCanMatch) {
    QByteArray bytes = admissionFileBytes({QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"),
                                           QStringLiteral(" 10.0.0.3"), QStringLiteral("x\x1b")});
    bytes.replace(18, 2, QByteArray::fromHex("e703"));
    // An empty record ends what the lookup reads; a live one behind it is never matched.
    bytes += QByteArray(18, '\0') + admissionFileBytes({QStringLiteral("10.0.0.9")});
    write(QStringLiteral("Entry.ZQV"), bytes);
    EXPECT_EQ(run({"entries"}), 0);
    EXPECT_EQ(m_out, QByteArray("  1 10.0.0.1\n  3  10.0.0.3\n  4 x^[\n"));
}

TEST_F(SubcommandsTest, FullListIsAComplaint) {
    QStringList addresses;
    for (int i = 0; i < 998; ++i) {
        addresses << QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256);
    }
    write(QStringLiteral("Entry.ZQV"), admissionFileBytes(addresses));
    EXPECT_EQ(run({"admit", "192.168.0.7"}), StartOptions::kExitFailure);
    EXPECT_EQ(m_err, QByteArray("tavrik-server: [Caution] File Is Full .\ntavrik-server: [Caution] "
                                "You Must Delete Other User Or Arrange File Of Entry.ZQV .\n"));
    // A listed address can still be removed from a full list.
    EXPECT_EQ(run({"remove", "10.0.1.244"}), 0);
}

// The files stay CP932 with CR LF; the terminal gets its own encoding and visible controls.
TEST_F(SubcommandsTest, LogPrintsARunForTheTerminal) {
    // With these bytes run 2 is the latest, so `log` without a number must print Log2.Log.
    write(QStringLiteral("Log.ZQV"), QByteArray::fromHex("0200"));
    const QByteArray first = Cp932::encode(u"1 2026/12/22 6:00:00 first run\r\n");
    const QByteArray second = Cp932::encode(
        u"1 2026/12/22 7:00:00 こんにちは \x1b[31mred\r\n2 2026/12/22 7:00:01 a\rb\r\n"
        u"two lines\r\n");
    write(QStringLiteral("Log1.Log"), first);
    write(QStringLiteral("Log2.Log"), second);

    EXPECT_EQ(run({"log"}), 0);
    // "two lines" has no line number, so the CR LF before it counts as text and shows as ^M^J; the
    // lone CR between a and b shows as ^M. The CR LF that ends a line becomes a plain newline.
    EXPECT_EQ(QString::fromUtf8(m_out), QStringLiteral("1 2026/12/22 7:00:00 こんにちは ^[[31mred\n"
                                                       "2 2026/12/22 7:00:01 a^Mb^M^Jtwo lines\n"));
    EXPECT_EQ(run({"log", "1"}), 0);
    EXPECT_EQ(m_out, QByteArray("1 2026/12/22 6:00:00 first run\n"));
    // In an ASCII terminal each of the five Japanese characters becomes one question mark, and the
    // escape byte stays visible as ^[.
    EXPECT_EQ(run({"log"}, "ANSI_X3.4-1968"), 0);
    EXPECT_TRUE(m_out.startsWith("1 2026/12/22 7:00:00 ????? ^[[31mred\n")) << m_out.toStdString();
    // Printing only reads: the log keeps its CP932 bytes and its CR LF.
    EXPECT_EQ(read(QStringLiteral("Log2.Log")), second);

    EXPECT_EQ(run({"log", "3"}), StartOptions::kExitFailure);
    EXPECT_TRUE(m_err.contains("Log3.Log")) << m_err.toStdString();
}

// A line of the log ends where the next one begins, with its number; every line break before
// that belongs to the chat text the line holds, and is shown as ^M^J, so that no text prints a
// line that passes for one of the log's own.
struct LogLinesRow {
    const char* name;
    // Ends at the first zero byte when turned into a QByteArray, so a row can't hold one in its
    // text.
    const char* file;
    const char* shown;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LogLines : public SubcommandsTest, public testing::WithParamInterface<LogLinesRow> {};

TEST_P(LogLines, ChatTextPrintsNoLineOfItsOwn) {
    write(QStringLiteral("Log.ZQV"), QByteArray::fromHex("0100"));
    write(QStringLiteral("Log1.Log"), GetParam().file);
    EXPECT_EQ(run({"log"}), 0);
    EXPECT_EQ(m_out, QByteArray(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LogLines,
    testing::Values(
        LogLinesRow{"BreaksOfEveryKind",
                    "1 t Ann Accessed\r\n2 t bell\a\r\nsecond line\n-- fake answer\r[Caution] "
                    "fake\r\n3 t after\r\n",
                    "1 t Ann Accessed\n2 t bell^G^M^Jsecond line^J-- fake answer^M[Caution] "
                    "fake\n3 t after\n"},
        LogLinesRow{"AnImitationNumberedBackwards", "1 t a\r\n2 t b\r\n1 t fake\r\n3 t c\r\n",
                    "1 t a\n2 t b^M^J1 t fake\n3 t c\n"},
        LogLinesRow{"AnImitationNumberedNext", "1 t a\r\n2 t b\r\n3 t fake\r\n3 t c\r\n4 t d\r\n",
                    "1 t a\n2 t b^M^J3 t fake\n3 t c\n4 t d\n"},
        LogLinesRow{"AnImitationNumberedAhead", "1 t a\r\n2 t b\r\n9 t fake\r\n3 t c\r\n4 t d\r\n",
                    "1 t a\n2 t b^M^J9 t fake\n3 t c\n4 t d\n"},
        LogLinesRow{"ALaterImitationOfAnEarlierNumber", "1 t a\r\n2 t b\r\n3 t c\r\n2 t fake\r\n",
                    "1 t a\n2 t b\n3 t c^M^J2 t fake\n"},
        LogLinesRow{"NotANumber", "1 t a\r\n2x t fake\r\n+3 t fake\r\n 4 t fake\r\n",
                    "1 t a^M^J2x t fake^M^J+3 t fake^M^J 4 t fake\n"},
        LogLinesRow{"LinesLostToAFullDiskLeaveAGap",
                    "1 t a\r\n7 t b\r\n8 t Run Log: 5 of the lines before this one could not be "
                    "written .\r\n",
                    "1 t a\n7 t b\n8 t Run Log: 5 of the lines before this one could not be "
                    "written .\n"},
        // A chat that imitates a line, and a lone CR behind it, as the last line of a run and
        // with a line behind it.
        LogLinesRow{"AForgeryAsTheLastLine",
                    "1 t a\r\n2 t line one\r\n999 2099/01/01 00:00:00 forged line\rthird\r\n",
                    "1 t a\n2 t line one^M^J999 2099/01/01 00:00:00 forged line^Mthird\n"},
        LogLinesRow{"AForgeryInTheMiddle",
                    "1 t a\r\n2 t line one\r\n999 2099/01/01 00:00:00 forged line\rthird\r\n"
                    "3 t c\r\n",
                    "1 t a\n2 t line one^M^J999 2099/01/01 00:00:00 forged line^Mthird\n3 t c\n"},
        // Lines lost at the very end leave a gap that nothing confirms: shown as part of the
        // line before it, never as a line of its own.
        LogLinesRow{"AGapBehindTheLastLine", "1 t a\r\n2 t b\r\n7 t c\r\n",
                    "1 t a\n2 t b^M^J7 t c\n"},
        LogLinesRow{"ALastLineCutShort", "1 t a\r\n2 t b\r", "1 t a\n2 t b^M\n"},
        LogLinesRow{"AnEmptyChat", "1 t \r\n2 t \r\n\r\n3 t c\r\n", "1 t \n2 t ^M^J\n3 t c\n"}),
    RowName());

TEST_F(SubcommandsTest, LogBeforeAnyRunIsAComplaint) {
    EXPECT_EQ(run({"log"}), StartOptions::kExitFailure);
    EXPECT_TRUE(m_err.startsWith("tavrik-server: no run yet")) << m_err.toStdString();
    // A counter file that exists but is empty must give the same answer as none at all.
    write(QStringLiteral("Log.ZQV"), QByteArray());
    EXPECT_EQ(run({"log"}), StartOptions::kExitFailure);
    EXPECT_TRUE(m_err.startsWith("tavrik-server: no run yet")) << m_err.toStdString();
}

}  // namespace
