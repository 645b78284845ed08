/*
 * Runs the built program as a process of its own and checks how it ends: exit status, output, and
 * what the server's socket got. Most tests start it through start(), which gives it the offscreen
 * platform and private folders, and those that need a session go through join(), which plays the
 * server's part of the handshake and keeps the program's entry. The tests without a display build
 * their own environment, since start() would supply the platform they must lack. Checks that
 * nothing more was sent go through receivedUntilNow(), which uses a marker instead of a fixed
 * delay.
 */
#include "ProgramUnderTest.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "UdpClient.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The built tavrik-chat on the offscreen platform, joined to a server played by a socket, with
// a runtime and a configuration folder of its own.
class ChatProcessTest : public testing::Test {
protected:
    // A folder that could not be made would leave the program without the private place it is to
    // run in, so no test goes on without it.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    void start(ProgramUnderTest& program, const QStringList& arguments) {
        // Starts from the system's environment and replaces only what could tie the run to the
        // user's desktop. With the runtime, configuration and data folders all in m_folder, an
        // instance the developer has running is not met and its settings are not touched. The
        // session bus address is removed for the same reason.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.path());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        program.process.setProcessEnvironment(environment);
        program.process.start(QStringLiteral(TAVRIK_CHAT_BINARY), arguments);
        ASSERT_TRUE(program.process.waitForStarted());
    }

    // Joined: the join request came and was answered.
    void join(ProgramUnderTest& program) {
        ASSERT_NO_FATAL_FAILURE(
            start(program,
                  {QStringLiteral("--server"), QStringLiteral("127.0.0.1:%1").arg(m_server.port()),
                   QStringLiteral("--handle"), QStringLiteral("Ann"), QStringLiteral("--address"),
                   QStringLiteral("127.0.0.2")}));
        ASSERT_TRUE(m_server.waitFor(1, 20000));
        m_entry = m_server.received().at(0).mid(QStringLiteral("StartByte").size());
        ASSERT_TRUE(m_entry.startsWith(QStringLiteral("Ann/127.0.0.2/")));
        m_server.sendTo("Server" + m_server.entry(QStringLiteral("Bob")),
                        QStringLiteral("127.0.0.2"), m_entry.section('/', 2).toUShort());
        // Drops the join request, so that a test sees just what came after the join.
        m_server.clear();
    }

    // What reached the server until a line of its own, sent after, came back.
    QStringList receivedUntilNow() {
        // The server's socket sends the marker to itself. Datagrams already queued there are read
        // before it, so once the marker shows, what came earlier is in the list too. This lets a
        // test claim that nothing was sent without sleeping for some guessed time. Call it after
        // the event under test, or the marker proves nothing about that event.
        m_server.sendTo(QStringLiteral("marker"), m_server.address(), m_server.port());
        EXPECT_TRUE(
            waitUntil([&] { return m_server.received().contains(QStringLiteral("marker")); }));
        QStringList received = m_server.received();
        received.removeAll(QStringLiteral("marker"));
        return received;
    }

    QTemporaryDir m_folder;
    UdpClient m_server{QStringLiteral("127.0.0.1")};
    QString m_entry;
};

// One way to be told to end. The name becomes the test's suffix, the signal is what kill() sends.
struct Ending {
    const char* name;
    int signal;
};

class SignalTest : public ChatProcessTest, public testing::WithParamInterface<Ending> {};

TEST_P(SignalTest, SendsTheLeaveNoticeOnceAndEnds) {
    ProgramUnderTest program;
    ASSERT_NO_FATAL_FAILURE(join(program));
    ASSERT_EQ(::kill(program.pid(), GetParam().signal), 0);
    ASSERT_TRUE(program.process.waitForFinished(20000));
    // A process killed by the signal's default action would be reported as CrashExit. NormalExit
    // with code 0 therefore shows that the program caught the signal and went through its own
    // ending, which is also what sends the notice.
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0);
    // Compares the whole list, so a second notice fails the test as a missing one does.
    EXPECT_EQ(receivedUntilNow(), QStringList{"EndByte" + m_entry});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         testing::Values(Ending{"Term", SIGTERM}, Ending{"Int", SIGINT},
                                         Ending{"Hup", SIGHUP}),
                         RowName());

TEST_F(ChatProcessTest, ASecondStartGivesWayToTheRunningOne) {
    ProgramUnderTest first;
    ASSERT_NO_FATAL_FAILURE(join(first));
    ProgramUnderTest second;
    // Both processes get the same folders from start(), as two starts by one user would. The
    // second has no arguments and must end by itself with status 0, while the first stays running.
    ASSERT_NO_FATAL_FAILURE(start(second, {}));
    ASSERT_TRUE(second.process.waitForFinished(20000));
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_EQ(first.process.state(), QProcess::Running);
    // Nobody joined twice.
    EXPECT_EQ(receivedUntilNow(), QStringList());
}

TEST_F(ChatProcessTest, AWrongCommandLineIsRefusedWithStatus2) {
    ProgramUnderTest program;
    // Uses start() and not join(): the server's name is no dotted address, so no request is to be
    // expected. Here the refusal is tried with a platform present; the rows further down try it
    // without one.
    ASSERT_NO_FATAL_FAILURE(
        start(program, {QStringLiteral("--server"), QStringLiteral("server.lan"),
                        QStringLiteral("--handle"), QStringLiteral("Ann")}));
    ASSERT_TRUE(program.process.waitForFinished(20000));
    EXPECT_EQ(program.process.exitCode(), 2);
}

// One command line and its answer. The status also decides which of the two output streams is
// searched for the text.
struct WithoutDisplay {
    const char* name;
    QStringList arguments;
    int status;
    // On the standard output (status 0) or the error output.
    QString says;
};

class WithoutDisplayTest : public ChatProcessTest,
                           public testing::WithParamInterface<WithoutDisplay> {};

// Over ssh or in a script: the command line is answered without Qt, which would abort.
TEST_P(WithoutDisplayTest, TheCommandLineIsAnswered) {
    // Not built by start(), which would set the offscreen platform. All three variables have to
    // go: any one left over from the developer's desktop or the build machine could give Qt a
    // display to use.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TAVRIK_CHAT_BINARY), GetParam().arguments);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), GetParam().status);
    // Status 0 reads the standard output, 1 and 2 the error output. Text written to the wrong
    // stream is therefore not found and fails the row.
    const QString said = QString::fromUtf8(GetParam().status == 0 ? program.readAllStandardOutput()
                                                                  : program.readAllStandardError());
    EXPECT_TRUE(said.contains(GetParam().says)) << said.toStdString();
    // Nothing was sent for a join that could not be shown.
    EXPECT_EQ(receivedUntilNow(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WithoutDisplayTest,
    testing::Values(
        WithoutDisplay{"Help", {QStringLiteral("--help")}, 0, QStringLiteral("Usage: tavrik-chat")},
        WithoutDisplay{"Version",
                       {QStringLiteral("--version")},
                       0,
                       QStringLiteral("tavrik-chat (Tavrik Server Edition) ")},
        WithoutDisplay{"UnknownOption",
                       {QStringLiteral("--bogus")},
                       2,
                       QStringLiteral("See tavrik-chat --help")},
        WithoutDisplay{"WrongServer",
                       {QStringLiteral("--server"), QStringLiteral("server.lan"),
                        QStringLiteral("--handle"), QStringLiteral("Ann")},
                       2,
                       QStringLiteral("not a dotted IPv4 address")},
        // Qt's own options are Qt's: they make no error of ours.
        WithoutDisplay{
            "QtOptionBeforeHelp",
            {QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--help")},
            0,
            QStringLiteral("Usage: tavrik-chat")},
        WithoutDisplay{"JoinWithoutDisplay",
                       {QStringLiteral("--server"), QStringLiteral("127.0.0.1"),
                        QStringLiteral("--handle"), QStringLiteral("Ann")},
                       1,
                       QStringLiteral("no display")}),
    RowName());

}  // namespace
