/*
 * Plays whole chat sessions with the built server and client programs as separate processes and
 * checks what they print, log and return. The fixture writes the admission list into a temporary
 * directory and starts the server there; the tests then start clients in the same directory, let
 * join() wait until one is admitted, and type lines, close the input or send signals. The
 * processes run at their own pace, so most checks wait for a text to appear. Output is searched
 * for texts that must be absent only after the program has exited.
 */
#include "../console/AdmissionFileBytes.h"
#include "GoneReader.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "RunningProgram.h"
#include "UdpClient.h"
#include "text/Cp932.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// In a network namespace of its own, where the server's address is 127.0.0.1 and a fixed port
// is free.
const QString kServerEntry = QStringLiteral("Bob/127.0.0.1/5000");

// The real server's console front end with real clients on 127.0.0.2 and 127.0.0.3 (both on its
// admission list) and 127.0.0.4 (not on it).
class ClientProgramTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QFile entries(QDir(m_dir.path()).filePath(QStringLiteral("Entry.ZQV")));
        ASSERT_TRUE(entries.open(QIODevice::WriteOnly));
        entries.write(
            admissionFileBytes({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}));
        // QFile buffers what is written. Closing it brings the whole list to disk before the
        // server, started next in this directory, needs it.
        entries.close();
        ASSERT_TRUE(m_server.start(
            QStringLiteral(TAVRIK_SERVER_BINARY),
            {QStringLiteral("--console"), QStringLiteral("--handle"), QStringLiteral("Bob"),
             QStringLiteral("--port"), QStringLiteral("5000")},
            m_dir.path()));
        // A client started before this line could send its join request while the server's port is
        // not open yet, and the datagram would be lost.
        ASSERT_TRUE(m_server.expect(QStringLiteral("This Server Starts .\n")));
    }

    std::unique_ptr<RunningProgram> startClient(
        const QString& handle, const QString& address,
        const QString& server = QStringLiteral("127.0.0.1")) {
        auto client = std::make_unique<RunningProgram>();
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function that returns something. The caller owns the program and has to keep it for
        // as long as the client is to run.
        EXPECT_TRUE(client->start(QStringLiteral(TAVRIK_CLIENT_BINARY),
                                  {QStringLiteral("--server"), server, QStringLiteral("--handle"),
                                   handle, QStringLiteral("--address"), address},
                                  m_dir.path()));
        return client;
    }

    // Started and admitted; its own entry, with the port the system chose.
    QString join(RunningProgram& client) {
        const QRegularExpression joining(
            QStringLiteral("-- Joining 127\\.0\\.0\\.1:5000 as (\\S+) \\.\n"));
        // The client prints the "Joining" line before this one, so after the wait the output holds
        // the entry to be matched. If the client is not let in, the caller gets an empty string.
        if (!client.expect(QStringLiteral("-- Joined the server ") + kServerEntry + " .")) {
            return {};
        }
        return joining.match(client.output()).captured(1);
    }

    // The server's log of this run, as far as it has been written.
    QString runLog() const {
        QFile file(QDir(m_dir.path()).filePath(QStringLiteral("Log1.Log")));
        // Gives an empty string as long as the file can not be opened, so a test can poll for a
        // text before the log exists.
        return file.open(QIODevice::ReadOnly) ? Cp932::decode(file.readAll()) : QString();
    }

    // Declared before the server and so destroyed after it: the directory is removed only when the
    // program working in it is gone.
    QTemporaryDir m_dir;
    RunningProgram m_server;
};

TEST_F(ClientProgramTest, TwoClientsJoinChatAndSeeTheServerEnd) {
    const auto ann = startClient(QStringLiteral("Ann"), QStringLiteral("127.0.0.2"));
    const QString annEntry = join(*ann);
    ASSERT_TRUE(annEntry.startsWith(QStringLiteral("Ann/127.0.0.2/")));
    const auto cy = startClient(QStringLiteral("Cy"), QStringLiteral("127.0.0.3"));
    const QString cyEntry = join(*cy);
    ASSERT_TRUE(cyEntry.startsWith(QStringLiteral("Cy/127.0.0.3/")));
    // Word goes both ways: the newcomer hears of the member already there, and that member of the
    // newcomer.
    EXPECT_TRUE(cy->expect("-- " + annEntry + " is here ."));
    EXPECT_TRUE(ann->expect("-- " + cyEntry + " is here ."));

    // The member lists on both sides.
    m_server.type(QStringLiteral("/list"));
    // The rows are matched as one text, so their order is checked too: the server itself as 0,
    // then the clients as they joined. None has a star, so the operator has to select before a
    // line goes out.
    EXPECT_TRUE(m_server.expect(QStringLiteral("--   0   ") + kServerEntry + "\n--   1   " +
                                annEntry + "\n--   2   " + cyEntry + '\n'));
    ann->type(QStringLiteral("/list"));
    // A client leaves itself out of its list, so number 1 is Cy for Ann but Ann for Cy. The stars
    // show that a client starts with everybody selected, unlike the server.
    EXPECT_TRUE(ann->expect(QStringLiteral("--   0 * ") + kServerEntry +
                            "  (the server)\n--   1 * " + cyEntry + '\n'));
    cy->type(QStringLiteral("/list"));
    EXPECT_TRUE(cy->expect(QStringLiteral("--   0 * ") + kServerEntry +
                           "  (the server)\n--   1 * " + annEntry + '\n'));

    // Client to client, straight: the server never sees it.
    ann->type(QStringLiteral("/unselect 0"));
    ann->type(QString::fromUtf8("hi Cy, こんにちは"));
    EXPECT_TRUE(ann->expect(QString::fromUtf8("To Cy> hi Cy, こんにちは\n")));
    EXPECT_TRUE(cy->expect(QString::fromUtf8("From Ann >> hi Cy, こんにちは\n")));
    // Client to server only.
    cy->type(QStringLiteral("/unselect 1"));
    cy->type(QStringLiteral("hello Bob"));
    EXPECT_TRUE(m_server.expect(QStringLiteral("From Cy >> hello Bob\n")));
    // The operator to both clients.
    m_server.type(QStringLiteral("/select 1 2"));
    m_server.type(QString::fromUtf8("ようこそ"));
    EXPECT_TRUE(ann->expect(QString::fromUtf8("From Bob >> ようこそ\n")));
    EXPECT_TRUE(cy->expect(QString::fromUtf8("From Bob >> ようこそ\n")));

    // Not on the admission list.
    const auto eve = startClient(QStringLiteral("Eve"), QStringLiteral("127.0.0.4"));
    EXPECT_TRUE(eve->expect(QString::fromUtf8(
        "tavrik-client: the server refused to let you in: ×××You Were Refused Conection .\n")));
    // Which address it used, and how to choose another.
    EXPECT_TRUE(
        eve->expect(QStringLiteral("tavrik-client: you joined from the address 127.0.0.4, "
                                   "and the server lets in only the addresses on its "
                                   "admission list; --address A chooses another")));
    EXPECT_EQ(eve->exitStatus(), 1);

    // A third client comes and goes.
    const auto dan = startClient(QStringLiteral("Dan"), QStringLiteral("127.0.0.2"));
    const QString danEntry = join(*dan);
    EXPECT_TRUE(dan->expect("-- " + annEntry + " is here ."));
    EXPECT_TRUE(ann->expect("-- " + danEntry + " is here ."));
    EXPECT_TRUE(cy->expect("-- " + danEntry + " is here ."));
    dan->type(QStringLiteral("/quit"));
    EXPECT_EQ(dan->exitStatus(), 0);
    EXPECT_TRUE(ann->expect("-- " + danEntry + " has left ."));
    EXPECT_TRUE(cy->expect("-- " + danEntry + " has left ."));

    m_server.type(QStringLiteral("/quit"));
    EXPECT_TRUE(ann->expect("-- The server " + kServerEntry + " has ended .\n"));
    EXPECT_TRUE(cy->expect("-- The server " + kServerEntry + " has ended .\n"));
    EXPECT_EQ(ann->exitStatus(), 0);
    EXPECT_EQ(cy->exitStatus(), 0);
    EXPECT_EQ(m_server.exitStatus(), 0);
    // The programs have exited by now, so their output is complete and a text missing from it can
    // not turn up later.
    EXPECT_FALSE(m_server.output().contains(QString::fromUtf8("hi Cy")));
    EXPECT_FALSE(ann->output().contains(QStringLiteral("hello Bob")));
}

// The server admits entries of up to 256 characters, from clients that allow long handles: the
// client lists such a member, and a line reaches it.
TEST_F(ClientProgramTest, AMemberWithTheLongestEntryTheServerAdmitsIsListedAndWrittenTo) {
    const auto ann = startClient(QStringLiteral("Ann"), QStringLiteral("127.0.0.2"));
    const QString annEntry = join(*ann);
    ASSERT_FALSE(annEntry.isEmpty());
    UdpClient longOne(QStringLiteral("127.0.0.3"));
    const QString tail = QStringLiteral("/127.0.0.3/") + QString::number(longOne.port());
    // The name fills what the address and port leave of the 256 characters: with a five-digit port
    // the tail has 16 and the name 240. The character takes two bytes in code page 932, so the
    // entry is 2 * 240 + 16 = 496 bytes on the wire, and a limit counted in bytes would show.
    const QString longEntry = QString(256 - tail.size(), QChar(0x540d)) + tail;
    // A plain socket sends the join request itself, so the length of the handle does not depend on
    // what the client program accepts.
    longOne.send("StartByte" + longEntry, 5000);
    EXPECT_TRUE(ann->expect("-- " + longEntry + " is here ."));

    ann->type(QStringLiteral("/list"));
    EXPECT_TRUE(ann->expect(QStringLiteral("--   1 * ") + longEntry + '\n'));
    ann->type(QStringLiteral("/unselect 0"));
    ann->type(QStringLiteral("to the long one"));
    // The socket also gets what the server sends to a member, so the line is looked for among
    // everything received and not expected to be the only one.
    EXPECT_TRUE(waitUntil([&] {
        return longOne.received().contains(QStringLiteral("From Ann >> to the long one"));
    }));
}

struct LeaveRow {
    std::string name;
    std::function<void(RunningProgram&)> leave;
};

void PrintTo(const LeaveRow& row, std::ostream* os) {
    *os << row.name;
}

class LeaveTest : public ClientProgramTest, public testing::WithParamInterface<LeaveRow> {};

// Every way out sends the leave notice: the other client sees the member go.
TEST_P(LeaveTest, TheOtherClientSeesTheLeave) {
    const auto ann = startClient(QStringLiteral("Ann"), QStringLiteral("127.0.0.2"));
    ASSERT_FALSE(join(*ann).isEmpty());
    const auto dan = startClient(QStringLiteral("Dan"), QStringLiteral("127.0.0.3"));
    const QString danEntry = join(*dan);
    ASSERT_TRUE(ann->expect("-- " + danEntry + " is here ."));
    GetParam().leave(*dan);
    EXPECT_TRUE(ann->expect("-- " + danEntry + " has left ."));
    // By default SIGINT, SIGTERM and SIGHUP end a process at once. Status 0 shows that the client
    // caught the signal and went through its ordinary way out.
    EXPECT_EQ(dan->exitStatus(), 0);
    EXPECT_TRUE(runLog().contains(QStringLiteral("Dan Cut Off This Conection .")));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LeaveTest,
    testing::Values(LeaveRow{"Quit", [](RunningProgram& p) { p.type(QStringLiteral("/quit")); }},
                    LeaveRow{"EndOfInput", [](RunningProgram& p) { p.closeInput(); }},
                    LeaveRow{"Interrupt", [](RunningProgram& p) { p.signal(SIGINT); }},
                    LeaveRow{"Terminate", [](RunningProgram& p) { p.signal(SIGTERM); }},
                    LeaveRow{"HangUp", [](RunningProgram& p) { p.signal(SIGHUP); }}),
    RowName());

// Piped input: the line waits for the answer, the end of the input for the line.
TEST_F(ClientProgramTest, APipedLineIsSentAfterTheJoin) {
    const auto ann = startClient(QStringLiteral("Ann"), QStringLiteral("127.0.0.2"));
    ann->type(QStringLiteral("piped hello"));
    // The input is closed without waiting for the join, so the client can meet both the line and
    // the end of its input before the server has answered.
    ann->closeInput();
    EXPECT_TRUE(m_server.expect(QStringLiteral("From Ann >> piped hello\n")));
    EXPECT_EQ(ann->exitStatus(), 0);
    // The client has exited, so its output is complete and the farewell has to be the last line in
    // it.
    EXPECT_TRUE(ann->output().endsWith(QStringLiteral("-- Left .\n")));
}

// The client's output goes to a reader that went away: what it prints is lost, but no signal
// ends it, and it still joins, chats and tells the server that it leaves.
TEST_F(ClientProgramTest, AnOutputNobodyReadsStopsNothing) {
    const GoneReader gone;
    ASSERT_TRUE(gone.isOpen());
    // Nothing this client prints can be read, so the test follows it through the server's log and
    // output. That is also why it is a bare QProcess and is not started through startClient().
    QProcess ann;
    ann.setWorkingDirectory(m_dir.path());
    // Has to come before start(), because a QProcess settles where its output goes when it starts.
    gone.becomeOutputOf(ann);
    ann.start(QStringLiteral(TAVRIK_CLIENT_BINARY),
              {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--handle"),
               QStringLiteral("Ann"), QStringLiteral("--address"), QStringLiteral("127.0.0.2")});
    ASSERT_TRUE(ann.waitForStarted());
    EXPECT_TRUE(waitUntil([&] { return runLog().contains(QStringLiteral("Ann Accessed")); },
                          RunningProgram::kWaitMs));
    m_server.type(QStringLiteral("/select 1"));
    // Gives the client something to print while nobody reads, where SIGPIPE would by default end
    // it. The line it sends afterwards shows that it still runs.
    m_server.type(QStringLiteral("for nobody's eyes"));
    EXPECT_TRUE(m_server.expect(QStringLiteral("To Ann> for nobody's eyes")));
    ann.write("still here\n");
    EXPECT_TRUE(m_server.expect(QStringLiteral("From Ann >> still here\n")));
    ann.closeWriteChannel();
    ASSERT_TRUE(ann.waitForFinished(RunningProgram::kWaitMs));
    // exitCode() means something only after a normal exit, so that is checked first; a client
    // ended by a signal would report CrashExit.
    EXPECT_EQ(ann.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ann.exitCode(), 0);
    EXPECT_TRUE(
        waitUntil([&] { return runLog().contains(QStringLiteral("Ann Cut Off This Conection .")); },
                  RunningProgram::kWaitMs));
}

TEST_F(ClientProgramTest, NoServerAtThePortIsNoAnswer) {
    // The fixture's server listens on 5000, so a join here would mean that the port given with
    // --server was ignored.
    const auto ann = startClient(QStringLiteral("Ann"), QStringLiteral("127.0.0.2"),
                                 QStringLiteral("127.0.0.1:5999"));
    // expect() has to be ready to wait for longer than the 5 seconds the client itself takes to
    // give up.
    EXPECT_TRUE(ann->expect(QStringLiteral(
        "tavrik-client: no answer from the server at 127.0.0.1:5999 within 5 seconds\n")));
    EXPECT_EQ(ann->exitStatus(), 1);
}

}  // namespace
