/*
 * Runs a ChatClient inside the test process over UDP sockets on loopback addresses and checks what
 * it sends, what it prints and with which status it ends. The fixture gives the client buffers in
 * place of a terminal, plays the server and the member Cy with plain sockets, and passes typed
 * lines to handleLine(). Its tests begin with start() or join(), because the client's port is
 * known only from then on, and they wait for a datagram or a line of output before they compare.
 * Further tests cover a port already taken and datagrams lost in the kernel or beyond the socket's
 * waiting cap.
 */
#include "EventLoop.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "UdpClient.h"
#include "client/ChatClient.h"
#include "client/ClientSocket.h"
#include "client/ExitStatus.h"

#include <QBuffer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace {

const QString kRefusal = QString::fromUtf8("×××You Were Refused Conection .");

// The client Ann on 127.0.0.2 with a server and a member played by plain sockets.
class ChatClientTest : public testing::Test {
protected:
    // How long the client waits for the server's answer. The NoAnswer row expects this value as
    // "within 0.2 seconds", so the two change together; a test that wants to be let in has to send
    // its answer within this time.
    static constexpr int kShortAnswerWaitMs = 200;

    // Port 0 leaves the choice of the client's port to the system, so a test has to ask port() for
    // it and can not assume a number.
    explicit ChatClientTest(int receiveBufferBytes = ClientSocket::kReceiveBufferBytes)
        : m_server(QStringLiteral("127.0.0.1")),
          m_cy(QStringLiteral("127.0.0.3")),
          m_socket(nullptr, ClientSocket::kMostWaiting, receiveBufferBytes),
          m_client(m_socket, m_output, m_errors,
                   {QStringLiteral("Ann"), QStringLiteral("127.0.0.2"), 0,
                    QStringLiteral("127.0.0.1"), m_server.port(), kShortAnswerWaitMs}),
          m_finished(&m_client, &ChatClient::finished) {
        // The client was built with the buffers still closed. That is early enough, as it is
        // started only later, by start().
        m_output.open(QIODevice::ReadWrite);
        m_errors.open(QIODevice::ReadWrite);
    }

    QString bob() const { return m_server.entry(QStringLiteral("Bob")); }
    QString cy() const { return m_cy.entry(QStringLiteral("Cy")); }

    // Started; the join request has reached the server.
    void start() {
        m_client.start();
        ASSERT_TRUE(m_server.waitFor(1));
        EXPECT_EQ(m_server.received(), QStringList{"StartByte" + m_client.ownEntry()});
        // From here on the server's list holds only what came after the join request, so
        // waitFor(1) in a test means the first datagram since then.
        m_server.clear();
    }
    void answer(const QString& text) { m_server.sendTo(text, QStringLiteral("127.0.0.2"), port()); }
    // Joined, with Cy as the one member.
    void join() {
        // A failed ASSERT leaves only the function it stands in. Callers therefore wrap start()
        // and join() in ASSERT_NO_FATAL_FAILURE, or they would go on without a session.
        ASSERT_NO_FATAL_FAILURE(start());
        answer("Server" + bob());
        answer("Up" + cy());
        // This line comes from the second datagram. Once it shows, the client is in and lists Bob
        // as number 0 and Cy as number 1, the numbers the tests type.
        ASSERT_TRUE(shows("-- " + cy() + " is here ."));
    }
    quint16 port() const { return m_client.ownEntry().section('/', 2).toUShort(); }

    // Searches everything printed so far and ties only the end of the line, not its beginning. A
    // line printed before the step under test matches as well, so a caller has to ask for text
    // that only this step can bring.
    bool shows(const QString& line) {
        const QByteArray wanted = (line + '\n').toUtf8();
        return waitUntil([&] { return m_output.data().contains(wanted); });
    }
    QString output() const { return QString::fromUtf8(m_output.data()); }
    QString errors() const { return QString::fromUtf8(m_errors.data()); }
    // The signal may have come before the call, and QSignalSpy::wait() returns true only for a new
    // one, so the count is looked at first. -1 stands for a session that did not end within 5
    // seconds.
    int exitStatus() {
        return m_finished.size() == 1 || m_finished.wait(5000) ? m_finished.at(0).at(0).toInt()
                                                               : -1;
    }

    // The order of these fields matters. m_client is built from the server's port, the socket and
    // the buffers, and m_finished watches m_client, so each has to stand behind what it uses; they
    // are destroyed in reverse, the client before its socket and buffers.
    UdpClient m_server;
    UdpClient m_cy;
    QBuffer m_output;
    QBuffer m_errors;
    ClientSocket m_socket;
    ChatClient m_client;
    QSignalSpy m_finished;
};

TEST_F(ChatClientTest, KeepsTheMembersTheServerNamesEachOnce) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_NE(port(), 0);
    EXPECT_EQ(m_client.ownEntry(), QStringLiteral("Ann/127.0.0.2/%1").arg(port()));
    answer("Server" + bob());
    const QString dan = QStringLiteral("Dan/127.0.0.4/5004");
    // Cy is named twice and the client itself once. Only the first Cy and Dan may give an arrival
    // line, which makes the 2 counted below.
    for (const QString& up : {cy(), dan, cy(), m_client.ownEntry()}) {
        answer("Up" + up);
    }
    answer("Kill" + dan);
    ASSERT_TRUE(shows("-- " + dan + " has left ."));
    // The leave notice was sent last, so once Dan's leaving shows, the four "Up" datagrams have
    // been dealt with and the count of arrival lines is final.
    m_client.handleLine(QStringLiteral("/list"));
    ASSERT_TRUE(shows("--   1 * " + cy()));
    EXPECT_EQ(output().count(" is here ."), 2);
    ASSERT_EQ(m_client.members().count(), 2);
    EXPECT_EQ(m_client.members().at(0).entry.text, bob());
    EXPECT_EQ(m_client.members().at(1).entry.text, cy());
    EXPECT_TRUE(m_finished.isEmpty());
}

// Code page 932 on the wire both ways; the typed line goes straight to each member.
TEST_F(ChatClientTest, ALineGoesToTheServerAndEveryMember) {
    ASSERT_NO_FATAL_FAILURE(join());
    m_client.handleLine(QString::fromUtf8("hello こんにちは"));
    const QString sent = QString::fromUtf8("From Ann >> hello こんにちは");
    ASSERT_TRUE(m_server.waitFor(1));
    ASSERT_TRUE(m_cy.waitFor(1));
    EXPECT_EQ(m_server.received(), QStringList{sent});
    EXPECT_EQ(m_cy.received(), QStringList{sent});
    EXPECT_TRUE(shows(QString::fromUtf8("To Bob> hello こんにちは")));
    EXPECT_TRUE(shows(QString::fromUtf8("To Cy> hello こんにちは")));

    m_cy.sendTo(QString::fromUtf8("From Cy >> やあ"), QStringLiteral("127.0.0.2"), port());
    EXPECT_TRUE(shows(QString::fromUtf8("From Cy >> やあ")));
}

TEST_F(ChatClientTest, OnlyTheSelectedGetALine) {
    ASSERT_NO_FATAL_FAILURE(join());
    m_client.handleLine(QStringLiteral("/unselect 0"));
    ASSERT_TRUE(shows("--   0   " + bob() + "  (the server)"));
    // A doubled slash is the way to send a line that begins with a slash: the first one is taken
    // off and the rest goes out as chat instead of running as a command.
    m_client.handleLine(QStringLiteral("//only for Cy"));
    ASSERT_TRUE(m_cy.waitFor(1));
    EXPECT_EQ(m_cy.received(), QStringList{QStringLiteral("From Ann >> /only for Cy")});

    // The list holds the numbers 0 and 1, so 2 is the wrong one; the message repeats the numbers
    // as they were typed.
    m_client.handleLine(QStringLiteral("/unselect 1 2"));
    EXPECT_TRUE(shows(QStringLiteral("-- No such number in 1 2 ; /list shows the members .")));
    m_client.handleLine(QStringLiteral("/unselect 1"));
    m_client.handleLine(QStringLiteral("to nobody"));
    EXPECT_TRUE(shows(
        QStringLiteral("-- Nobody is selected: /list shows the members, /select N selects .")));
    m_client.handleLine(QStringLiteral("/select 0"));
    m_client.handleLine(QStringLiteral("to Bob"));
    // The server was out of the selection until now, so this is its first datagram since the join.
    // Had one of the two earlier lines reached it, the comparison below would find that line too.
    ASSERT_TRUE(m_server.waitFor(1));
    EXPECT_EQ(m_server.received(), QStringList{QStringLiteral("From Ann >> to Bob")});
    // Cy's list was not cleared: the one entry is still the line from the beginning of the test.
    EXPECT_EQ(m_cy.received().size(), 1);
}

TEST_F(ChatClientTest, ALongLineIsCutToTheServersMessageBox) {
    ASSERT_NO_FATAL_FAILURE(join());
    // Typed are 52 characters, two over the limit of 50, and the last two differ from the rest, so
    // a cut at the wrong place shows. The "From Ann >> " in front does not count towards the
    // limit.
    m_client.handleLine(QString(ChatClient::kMessageLimit, 'x') + "yz");
    ASSERT_TRUE(m_cy.waitFor(1));
    EXPECT_EQ(m_cy.received(),
              QStringList{"From Ann >> " + QString(ChatClient::kMessageLimit, 'x')});
    EXPECT_TRUE(shows(QStringLiteral("-- The line is cut to 50 characters .")));
}

// Nothing goes out of a line the code page can not carry, and the user is told which characters
// it lacks. The echo of a line that goes out shows what the others read, also where the code
// page's table maps a character to another one.
TEST_F(ChatClientTest, ALineTheCodePageCanNotCarryIsRefusedAndNamed) {
    ASSERT_NO_FATAL_FAILURE(join());
    m_client.handleLine(QString::fromUtf8("5€ 😀"));
    EXPECT_TRUE(
        shows(QString::fromUtf8("-- Code page 932, in which chat goes out, lacks "
                                "€ (U+20AC), 😀 (U+1F600) : the line is not sent .")));
    // The wave dash goes out as the fullwidth tilde and the yen sign as a backslash. The line
    // follows the refused one, so if any of that had been sent, it would stand in the received
    // lists as well.
    m_client.handleLine(QString::fromUtf8("〜10時 ¥500"));
    ASSERT_TRUE(m_cy.waitFor(1));
    ASSERT_TRUE(m_server.waitFor(1));
    const QString wire = QString::fromUtf8("From Ann >> ～10時 \\500");
    EXPECT_EQ(m_cy.received(), QStringList{wire}) << "the refused line went nowhere";
    EXPECT_EQ(m_server.received(), QStringList{wire});
    EXPECT_TRUE(shows(QString::fromUtf8("To Cy> ～10時 \\500")));
    EXPECT_FALSE(output().contains(QString::fromUtf8("〜"))) << output().toStdString();
}

// Whatever arrives is one line of its own, and can not steer the terminal.
TEST_F(ChatClientTest, ChatIsShownWithItsControlsVisible) {
    ASSERT_NO_FATAL_FAILURE(join());
    // Controls are shown in caret form: ESC as ^[, CR and LF as ^M^J, DEL as ^?. The line break is
    // the important one, since otherwise the text behind it would look like a notice of the client
    // itself.
    m_cy.sendTo(QStringLiteral("a\x1b[2Jb\r\n-- The server has ended .\x7f"),
                QStringLiteral("127.0.0.2"), port());
    EXPECT_TRUE(shows(QStringLiteral("a^[[2Jb^M^J-- The server has ended .^?")));
    // Text that begins like one of the client's own lines carries the mark.
    m_cy.sendTo(QStringLiteral("-- The server has ended ."), QStringLiteral("127.0.0.2"), port());
    EXPECT_TRUE(shows(QStringLiteral("| -- The server has ended .")));
}

// Piped input is typed before the server can answer; it waits for the answer.
TEST_F(ChatClientTest, LinesAndTheEndOfInputWaitForTheAnswer) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_client.handleLine(QStringLiteral("early"));
    m_client.endOfInput();
    answer("Server" + bob());
    answer("Up" + cy());
    // Cy is named only by the second datagram. A waiting line that went out on the server's answer
    // alone would not reach it.
    ASSERT_TRUE(m_cy.waitFor(1));
    EXPECT_EQ(m_cy.received(), QStringList{QStringLiteral("From Ann >> early")});
    // Two datagrams are due, and their order counts: the leave notice has to follow the line that
    // was still waiting.
    ASSERT_TRUE(m_server.waitFor(2));
    EXPECT_EQ(m_server.received(),
              (QStringList{QStringLiteral("From Ann >> early"), "EndByte" + m_client.ownEntry()}));
    EXPECT_EQ(exitStatus(), ExitStatus::kDone);
}

struct EndingRow {
    std::string name;
    // What the server sends once the join request is in; BOB stands for its entry.
    QStringList answers;
    int status;
    // The end of the output when the session ended well, else of the error output.
    QString shown;
};

// googletest finds this overload through the type's namespace and prints a row by its name;
// otherwise it would fall back to a dump of the row's bytes.
void PrintTo(const EndingRow& row, std::ostream* os) {
    *os << row.name;
}

// The fixture already derives from testing::Test. TestWithParam would bring that base in a second
// time, so only the parameter interface is added.
class SessionEndTest : public ChatClientTest, public testing::WithParamInterface<EndingRow> {};

TEST_P(SessionEndTest, EndsWithItsStatusAndSaysWhy) {
    const EndingRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    // A copy, because replace() changes the string in place and the row is const.
    for (QString text : row.answers) {
        // The server's port exists only once the fixture has opened its socket, long after the
        // rows were built, so they hold BOB where the entry belongs.
        answer(text.replace(QStringLiteral("BOB"), bob()));
    }
    EXPECT_EQ(exitStatus(), row.status);
    const QString shown = row.status == ExitStatus::kDone ? output() : errors();
    EXPECT_TRUE(shown.endsWith(QString(row.shown).replace(QStringLiteral("BOB"), bob()) + '\n'))
        << shown.toStdString();
    // Nothing is sent on the way out, and what arrives later changes nothing.
    answer("Up" + cy());
    m_client.handleLine(QStringLiteral("hello"));
    m_client.leave();
    // start() emptied the list, so a single datagram sent after the end of the session, such as a
    // leave notice or the typed hello, would make this fail.
    EXPECT_FALSE(m_server.waitFor(1, 300));
    // After a good end the server is still the one member. In the failed rows nobody was ever
    // taken in, and the late "Up" for Cy must not add anyone in either case.
    EXPECT_EQ(m_client.members().count(), row.status == ExitStatus::kDone ? 1 : 0);
    EXPECT_EQ(m_finished.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SessionEndTest,
    testing::Values(EndingRow{"ServerEnds",
                              {"ServerBOB", "KillBOB"},
                              ExitStatus::kDone,
                              "-- The server BOB has ended ."},
                    EndingRow{"Refused",
                              {kRefusal},
                              ExitStatus::kFailed,
                              "tavrik-client: the server refused to let you in: " + kRefusal +
                                  "\ntavrik-client: you joined from the address 127.0.0.2, and "
                                  "the server lets in only the addresses on its admission list; "
                                  "--address A chooses another (on the server's own machine, a "
                                  "127.0.0.x address that the list holds)"},
                    EndingRow{"NoAnswer", {}, ExitStatus::kFailed, "within 0.2 seconds"}),
    RowName());

TEST_F(ChatClientTest, LeavingTellsTheServer) {
    ASSERT_NO_FATAL_FAILURE(join());
    m_client.handleLine(QStringLiteral("/quit"));
    ASSERT_TRUE(m_server.waitFor(1));
    EXPECT_EQ(m_server.received(), QStringList{"EndByte" + m_client.ownEntry()});
    // The notice goes to the server alone; other members hear of a leave through the server's
    // "Kill".
    EXPECT_TRUE(m_cy.received().isEmpty());
    EXPECT_EQ(exitStatus(), ExitStatus::kDone);
}

TEST(ChatClientBindTest, APortInUseEndsTheSession) {
    // Keeps its port bound until the end of the test, so the client, told to use the same address
    // and port, can not open it.
    UdpClient taken(QStringLiteral("127.0.0.2"));
    ClientSocket socket;
    QBuffer output;
    QBuffer errors;
    output.open(QIODevice::ReadWrite);
    errors.open(QIODevice::ReadWrite);
    ChatClient client(socket, output, errors,
                      {QStringLiteral("Ann"), QStringLiteral("127.0.0.2"), taken.port(),
                       QStringLiteral("127.0.0.1"), 5000});
    QSignalSpy finished(&client, &ChatClient::finished);
    client.start();
    // The signal is emitted within start() itself, so there is nothing to wait for.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), ExitStatus::kFailed);
    EXPECT_TRUE(errors.data().startsWith(
        QStringLiteral("tavrik-client: can not open port %1 on 127.0.0.2: ")
            .arg(taken.port())
            .toUtf8()));
}

// A client whose receive buffer holds a datagram or two.
class TinyReceiveBufferTest : public ChatClientTest {
protected:
    // One byte is only a request: the kernel raises it to its own smallest buffer size, which is
    // where the room for a datagram or two comes from.
    TinyReceiveBufferTest() : ChatClientTest(1) {}
};

// What the kernel dropped is told with its count and time: the lines shown and the counts told
// add up to the burst.
TEST_F(TinyReceiveBufferTest, TellsHowManyDatagramsTheKernelDropped) {
    ASSERT_NO_FATAL_FAILURE(join());
    constexpr int kBurst = 300;
    for (int i = 0; i < kBurst; ++i) {
        m_cy.sendTo(QStringLiteral("line %1 ").arg(i) + QString(200, 'x'),
                    QStringLiteral("127.0.0.2"), port());
    }
    const QRegularExpression told(QStringLiteral(
        "^-- (\\d+) datagrams were lost before \\d\\d:\\d\\d:\\d\\d: the system's receive "
        "buffer was full \\.$"));
    int shown = 0;
    int lost = 0;
    // The lambda may run many times, so both sums begin at zero and are taken from the whole
    // output again. Losses can be told in several notices: 3 lines shown and notices of 100 and
    // 197 make 300.
    waitUntil([&] {
        shown = 0;
        lost = 0;
        for (const QString& line : output().split('\n')) {
            shown += line.startsWith(QStringLiteral("line ")) ? 1 : 0;
            if (const QRegularExpressionMatch match = told.match(line); match.hasMatch()) {
                lost += match.captured(1).toInt();
            }
        }
        return shown + lost >= kBurst;
    });
    // Without a real loss the sum would also be right with no notice printed, and the test would
    // prove nothing.
    EXPECT_GT(lost, 0);
    EXPECT_GT(shown, 0);
    // The wait ends at the burst size or above it, so a datagram both shown and told as lost is
    // caught here.
    EXPECT_EQ(shown + lost, kBurst);
}

}  // namespace

namespace {

// A flood beyond what may wait is dropped whole datagrams at a time, and counted: the client
// says how many, behind the lines it handed on.
TEST(ClientSocketFlood, CountsWhatItDropsBeyondTheWaitingCap) {
    // The cap is set to 3 waiting datagrams, far below the ten sent.
    ClientSocket socket(nullptr, 3);
    ASSERT_TRUE(socket.bind(QStringLiteral("127.0.0.2"), 0).ok());
    QStringList arrived;
    QList<qint64> dropped;
    QObject::connect(&socket, &ClientSocket::arrived,
                     [&](const QString& text) { arrived << text; });
    QObject::connect(&socket, &ClientSocket::dropped, [&](qint64 count) {
        dropped << count;
        // The mark goes into the same list as the texts, so one comparison also shows that the
        // drop is told behind the texts handed on.
        arrived << QStringLiteral("(dropped)");
    });
    UdpClient sender(QStringLiteral("127.0.0.3"));
    for (int i = 1; i <= 10; ++i) {
        sender.sendTo(QString::number(i), QStringLiteral("127.0.0.2"), socket.localPort());
    }
    EXPECT_TRUE(waitUntil([&] { return !dropped.isEmpty(); }));
    EXPECT_EQ(arrived, (QStringList{"1", "2", "3", "(dropped)"}));
    // Of ten datagrams three are kept, and the other 10 - 3 = 7 are told in a single signal.
    EXPECT_EQ(dropped, (QList<qint64>{7}));
}

}  // namespace
