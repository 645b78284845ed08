/*
 * Checks how the client's command line becomes a ClientOptions and how LineInput turns bytes from
 * a descriptor into lines. One parameterised body runs a table of command lines; --version and
 * --help have tests of their own. The LineInput tests use a real pipe whose write end the test
 * holds: they write the bytes, close that end and then wait for the ended signal, because the
 * lines collected are complete only at that point.
 */
#include "QtPrinters.h"
#include "RowName.h"
#include "client/ClientOptions.h"
#include "client/LineInput.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Rows are filled by position. The members behind the error have defaults, so a row that expects
// an error can stop after its third value.
struct OptionsRow {
    std::string name;
    QStringList arguments;
    // Empty when the command line makes sense; else a piece of the message.
    QString error;
    QString serverAddress = {};
    quint16 serverPort = 0;
    QString handle = {};
    // Zero and an empty address are what a command line without --port and --address must yield,
    // as in the row DefaultsAndEqualsSign.
    quint16 port = 0;
    QString address = {};
};

class ClientOptionsTest : public testing::TestWithParam<OptionsRow> {};

TEST_P(ClientOptionsTest, ReadsTheCommandLine) {
    const OptionsRow& row = GetParam();
    // The program's name goes in front, as in a real argument list, so that the rows hold just
    // what follows it.
    const ClientOptions options =
        ClientOptions::parse(QStringList{QStringLiteral("tavrik-client")} + row.arguments);
    // The message need only contain the row's piece: "dotted" is enough for the host name
    // chat.lan. The values of a rejected command line are not compared.
    if (!row.error.isEmpty()) {
        EXPECT_TRUE(options.error.contains(row.error)) << options.error.toStdString();
        return;
    }
    EXPECT_EQ(options.error, QString());
    EXPECT_EQ(options.serverAddress, row.serverAddress);
    EXPECT_EQ(options.serverPort, row.serverPort);
    EXPECT_EQ(options.handle, row.handle);
    EXPECT_EQ(options.port, row.port);
    EXPECT_EQ(options.address, row.address);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClientOptionsTest,
    testing::Values(
        OptionsRow{"Everything",
                   {"--server", "127.0.0.1:6000", "--handle", "Ann", "--port", "5001", "--address",
                    "127.0.0.2"},
                   "",
                   "127.0.0.1",
                   6000,
                   "Ann",
                   5001,
                   "127.0.0.2"},
        OptionsRow{"DefaultsAndEqualsSign",
                   {"--server=192.168.0.2", "--handle=Ann"},
                   "",
                   "192.168.0.2",
                   ClientOptions::kDefaultServerPort,
                   "Ann",
                   0,
                   ""},
        OptionsRow{"HandleOfTenCharacters",
                   {"--server", "127.0.0.1", "--handle", QString::fromUtf8("あいうえおかきくけこ")},
                   "",
                   "127.0.0.1",
                   5000,
                   QString::fromUtf8("あいうえおかきくけこ"),
                   0,
                   ""},
        OptionsRow{"FullWidthAddressesAndPortsAreTheAsciiOnes",
                   {"--server", QString::fromUtf8("１２７．０．０．１：６０００"), "--handle",
                    "Ann", "--port", QString::fromUtf8("５００１"), "--address",
                    QString::fromUtf8("１２７．０．０．２")},
                   "",
                   "127.0.0.1",
                   6000,
                   "Ann",
                   5001,
                   "127.0.0.2"},
        OptionsRow{"NoServer", {"--handle", "Ann"}, "--server"},
        OptionsRow{"HandleOfSpacesOnly", {"--server", "127.0.0.1", "--handle", "   "}, "spaces"},
        OptionsRow{"HandleTheCodePageCanNotCarry",
                   {"--server", "127.0.0.1", "--handle", QString::fromUtf8("Zoë€")},
                   QString::fromUtf8("ë (U+00EB), € (U+20AC)")},
        OptionsRow{"CircledDigitsAreNoPort",
                   {"--server", "127.0.0.1", "--handle", "Ann", "--port", QString::fromUtf8("①")},
                   "--port"},
        OptionsRow{"NoHandle", {"--server", "127.0.0.1"}, "--handle"},
        OptionsRow{"HostName", {"--server", "chat.lan", "--handle", "Ann"}, "dotted"},
        OptionsRow{"ServerPortZero", {"--server", "127.0.0.1:0", "--handle", "Ann"}, "port"},
        OptionsRow{"ServerPortEmpty", {"--server", "127.0.0.1:", "--handle", "Ann"}, "port"},
        OptionsRow{"ServerPortSigned", {"--server", "127.0.0.1:+5", "--handle", "Ann"}, "port"},
        OptionsRow{"HandleTooLong",
                   {"--server", "127.0.0.1", "--handle", "Abcdefghijk"},
                   "has 11 characters : a handle name has at most 10"},
        OptionsRow{"HandleWithSlash", {"--server", "127.0.0.1", "--handle", "A/B"}, "\"/\""},
        OptionsRow{"OwnPortTooLarge",
                   {"--server", "127.0.0.1", "--handle", "Ann", "--port", "65536"},
                   "--port"},
        OptionsRow{"OwnAddressNotDotted",
                   {"--server", "127.0.0.1", "--handle", "Ann", "--address", "::1"},
                   "--address"},
        OptionsRow{"UnknownOption", {"--server", "127.0.0.1", "--handle", "Ann", "--x"}, "x"},
        OptionsRow{"StrayArgument", {"--server", "127.0.0.1", "--handle", "Ann", "more"}, "more"}),
    RowName());

TEST(ClientOptionsHelpTest, VersionNeedsNothingElse) {
    // Neither --server nor --handle is given, which the rows NoServer and NoHandle show to be
    // errors otherwise.
    const ClientOptions options =
        ClientOptions::parse({QStringLiteral("tavrik-client"), QStringLiteral("--version")});
    EXPECT_TRUE(options.version);
    EXPECT_FALSE(options.help);
    EXPECT_EQ(options.error, QString());
    EXPECT_EQ(ClientOptions::versionText(QStringLiteral("tavrik-client")),
              QStringLiteral("tavrik-client (Tavrik Server Edition) 1.06\n"));
}

TEST(ClientOptionsHelpTest, HelpNeedsNothingElseAndListsTheExitStatuses) {
    const ClientOptions options =
        ClientOptions::parse({QStringLiteral("tavrik-client"), QStringLiteral("--help")});
    EXPECT_TRUE(options.help);
    EXPECT_EQ(options.error, QString());
    EXPECT_TRUE(ClientOptions::usage().contains(QStringLiteral("Exit status: 0")));
}

// Lines from a pipe, as they are written in pieces.
class LineInputTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body. The fixture keeps ownership of
    // both descriptors, and the reader gets the number of the read end.
    void SetUp() override {
        ASSERT_EQ(::pipe(m_pipe), 0);
        m_input = std::make_unique<LineInput>(m_pipe[0]);
        QObject::connect(m_input.get(), &LineInput::line,
                         [this](const QString& text) { m_lines << text; });
    }
    void TearDown() override {
        // The reader goes before its descriptor is closed, so it never holds a number that the
        // system may already have given to another file.
        m_input.reset();
        ::close(m_pipe[0]);
        // closeWriting() leaves -1 behind, which keeps the write end from being closed twice.
        if (m_pipe[1] >= 0) {
            ::close(m_pipe[1]);
        }
    }

    void write(const QByteArray& bytes) {
        // A short write fails too. ASSERT_EQ leaves this helper only; the calling test goes on.
        ASSERT_EQ(::write(m_pipe[1], bytes.constData(), bytes.size()), bytes.size());
    }
    // This is the pipe's last write end, so closing it gives the reader its end of file.
    void closeWriting() {
        ::close(m_pipe[1]);
        m_pipe[1] = -1;
    }

    int m_pipe[2] = {-1, -1};
    std::unique_ptr<LineInput> m_input;
    QStringList m_lines;
};

TEST_F(LineInputTest, LinesInPiecesAndALastLineWithoutBreak) {
    QSignalSpy ended(m_input.get(), &LineInput::ended);
    write("hel");
    // The first break completes "hello" from two writes and loses its carriage return; the double
    // break yields an empty line.
    write(QString::fromUtf8("lo\r\nこんにちは\n\nla").toUtf8());
    write("st");
    closeWriting();
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_EQ(m_lines, (QStringList{"hello", QString::fromUtf8("こんにちは"), "", "last"}));
}

// Input without line breaks can not fill the memory: the line is kept to its cap.
TEST_F(LineInputTest, AnOverlongLineIsCut) {
    QSignalSpy ended(m_input.get(), &LineInput::ended);
    const QByteArray chunk(1000, 'x');
    // These 10000 bytes are written before the wait below, so they have to fit into the pipe's
    // buffer, 65536 bytes by default on Linux; a full pipe would block the write.
    for (int i = 0; i < 10; ++i) {
        write(chunk);
    }
    write("\nnext\n");
    closeWriting();
    ASSERT_TRUE(ended.wait(5000));
    // What exceeds the cap is dropped up to the break, and the following line arrives whole.
    EXPECT_EQ(m_lines, (QStringList{QString(LineInput::kMostLineBytes, 'x'), "next"}));
}

// Started without a standard input: the input has ended, so the client leaves after the join.
TEST(ClosedLineInputTest, HasEndedAtOnce) {
    int unused[2];
    ASSERT_EQ(::pipe(unused), 0);
    ::close(unused[0]);
    ::close(unused[1]);
    // Nothing may open a descriptor between the closes and this line, since the system hands out
    // the lowest free number again.
    LineInput input(unused[0]);
    // The spy can attach only after the constructor has returned, so the signal has to come later,
    // from the event loop.
    QSignalSpy ended(&input, &LineInput::ended);
    EXPECT_TRUE(ended.wait(5000));
}

}  // namespace
