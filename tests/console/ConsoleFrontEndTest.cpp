#include "AdmissionFileBytes.h"
#include "EventLoop.h"
#include "InputPipe.h"
#include "QtPrinters.h"
#include "UdpClient.h"
#include "console/ConsoleFrontEnd.h"
#include "console/ConsoleInput.h"
#include "core/Roster.h"
#include "net/UdpEndpoint.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace {

// The console front end on a pipe for its input and a buffer for its output, with the endpoint
// on 127.0.0.1 and a fresh working folder whose admission list holds 127.0.0.2.
class ConsoleFrontEndTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QFile entries(QDir(m_dir.path()).filePath(QStringLiteral("Entry.ZQV")));
        ASSERT_TRUE(entries.open(QIODevice::WriteOnly));
        entries.write(admissionFileBytes({QStringLiteral("127.0.0.2")}));
        entries.close();
        ASSERT_TRUE(m_pipe.isOpen());
        m_input = std::make_unique<ConsoleInput>(m_pipe.readFd());
        ASSERT_TRUE(m_output.open(QIODevice::ReadWrite));
        ASSERT_TRUE(m_errors.open(QIODevice::ReadWrite));
        QObject::connect(&m_output, &QBuffer::bytesWritten, [this] { runScript(); });
    }

    void TearDown() override {
        m_frontEnd.reset();
        m_input.reset();
    }

    void create(std::optional<QString> handle, std::optional<QString> port,
                ConsoleFrontEnd::Kind kind = ConsoleFrontEnd::Kind::Interactive) {
        m_frontEnd = std::make_unique<ConsoleFrontEnd>(
            kind == ConsoleFrontEnd::Kind::Service ? m_noInput : *m_input, m_output, m_endpoint,
            QDir(m_dir.path()), handle, port, kind, &m_errors);
        m_finished = std::make_unique<QSignalSpy>(m_frontEnd.get(), &ConsoleFrontEnd::finished);
        m_frontEnd->start();
    }

    // Started by Bob on a port the system picks.
    void createStarted() {
        create(QStringLiteral("Bob"), QStringLiteral("0"));
        ASSERT_TRUE(expect(QStringLiteral("[Server Start] This Server Starts .\n")));
    }

    void type(const QString& line) { m_pipe.type(line); }
    void endInput() { m_pipe.end(); }

    // Waits until `text` appears in the output behind everything expected before.
    bool expect(const QString& text) {
        const QByteArray wanted = text.toUtf8();
        qsizetype at = -1;
        const bool found = waitUntil([&] {
            at = m_output.data().indexOf(wanted, m_seen);
            return at >= 0;
        });
        if (!found) {
            ADD_FAILURE() << "missing: " << text.toStdString() << "\nafter:\n"
                          << m_output.data().mid(m_seen).toStdString();
            return false;
        }
        m_seen = at + wanted.size();
        return true;
    }

    // Runs `action` once `text` has appeared behind what the earlier steps waited for. The
    // steps run while a question holds the event loop, where the test's own code can not.
    void whenOutput(const QString& text, std::function<void()> action) {
        m_script.push_back({text.toUtf8(), std::move(action)});
    }

    QString unseenOutput() const { return QString::fromUtf8(m_output.data().mid(m_seen)); }

    Roster& roster() { return m_frontEnd->server().roster(); }
    quint16 port() const { return static_cast<quint16>(m_endpoint.localPort()); }
    QString ownEntry() const { return QStringLiteral("Bob/127.0.0.1/") + QString::number(port()); }

    // The client joins and the server has answered it.
    void join(UdpClient& client, const QString& handle) {
        client.send(QStringLiteral("StartByte") + client.entry(handle), port());
        ASSERT_TRUE(client.waitFor(1));
        ASSERT_EQ(client.received().first(), QStringLiteral("Server") + ownEntry());
        client.clear();
    }

    // Everything `client` received since the last take. The server's endpoint sends a marker
    // behind it, so nothing the server sent before can still be on its way.
    QStringList takeReceived(UdpClient& client) {
        const QString marker = QStringLiteral("<flush>");
        m_endpoint.setRemote(client.address(), client.port());
        EXPECT_TRUE(m_endpoint.sendData(marker).ok());
        EXPECT_TRUE(waitUntil(
            [&] { return !client.received().isEmpty() && client.received().last() == marker; }));
        QStringList received = client.received();
        received.removeLast();
        client.clear();
        return received;
    }

    QByteArray admissionFile() const {
        QFile file(QDir(m_dir.path()).filePath(QStringLiteral("Entry.ZQV")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void runScript() {
        while (!m_script.empty()) {
            const qsizetype at = m_output.data().indexOf(m_script.front().text, m_scriptSeen);
            if (at < 0) {
                return;
            }
            m_scriptSeen = at + m_script.front().text.size();
            const std::function<void()> action = std::move(m_script.front().action);
            m_script.pop_front();
            action();
        }
    }

    struct Step {
        QByteArray text;
        std::function<void()> action;
    };

    QTemporaryDir m_dir;
    InputPipe m_pipe;
    std::unique_ptr<ConsoleInput> m_input;
    QBuffer m_output;
    QBuffer m_errors;
    // The service's input: nothing is ever read.
    ConsoleInput m_noInput{ConsoleInput::kNoInput};
    qsizetype m_seen = 0;
    std::deque<Step> m_script;
    qsizetype m_scriptSeen = 0;
    UdpEndpoint m_endpoint{QHostAddress::LocalHost};
    std::unique_ptr<ConsoleFrontEnd> m_frontEnd;
    std::unique_ptr<QSignalSpy> m_finished;
};

TEST_F(ConsoleFrontEndTest, AsksForHandleAndPortAndAsksAgainWhenThePortFails) {
    create(std::nullopt, std::nullopt);
    EXPECT_TRUE(expect(QStringLiteral("== Tavrik Server Edition 1.06\nHandle Name: ")));
    type(QStringLiteral("Bob"));
    EXPECT_TRUE(expect(QStringLiteral("Bob\nServer Port: ")));
    type(QStringLiteral("none"));
    EXPECT_TRUE(expect(QStringLiteral("none\n[Server Start] Port none Could Not Be Opened .\n")));
    EXPECT_TRUE(expect(QStringLiteral("Server Port: ")));
    EXPECT_EQ(roster().count(), 0);
    type(QStringLiteral("0"));
    EXPECT_TRUE(expect(QStringLiteral("== Tavrik Server Edition 1.06(127.0.0.1/")));
    EXPECT_TRUE(expect(QStringLiteral("[Server Start] IP:127.0.0.1/Port:") +
                       QString::number(port()) +
                       QStringLiteral(" .\n[Server Start] This Server Starts .\n")));
    EXPECT_EQ(roster().count(), 1);
    EXPECT_EQ(roster().at(0), ownEntry());
}

TEST_F(ConsoleFrontEndTest, EndOfInputBeforeTheStartEndsTheProgram) {
    create(std::nullopt, std::nullopt);
    endInput();
    EXPECT_TRUE(m_finished->wait());
    EXPECT_TRUE(QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("Log1.Log"))));
}

TEST_F(ConsoleFrontEndTest, HandleLongerThanItsBoxIsCut) {
    create(QStringLiteral("Bartholomew"), QStringLiteral("0"));
    EXPECT_TRUE(expect(QStringLiteral("-- Handle Name takes 10 characters: Bartholome\n")));
    EXPECT_TRUE(roster().at(0).startsWith(QStringLiteral("Bartholome/")));
}

// The server's entry is handle/address/port: a "/" in the handle would break every client's
// reading of it, so the console asks again. An empty handle is the window's to allow.
TEST_F(ConsoleFrontEndTest, HandleWithASlashIsAskedForAgain) {
    create(std::nullopt, std::nullopt);
    ASSERT_TRUE(expect(QStringLiteral("Handle Name: ")));
    type(QStringLiteral("A/B"));
    EXPECT_TRUE(
        expect(QStringLiteral("-- The handle name A/B holds a \"/\" : a handle name may not, "
                              "since every program reads an entry "
                              "Handle/Address/Port at its first \"/\" .\nHandle Name: ")));
    type(QString());
    EXPECT_TRUE(expect(QStringLiteral("Server Port: ")));
    type(QStringLiteral("0"));
    EXPECT_TRUE(expect(QStringLiteral("[Server Start] This Server Starts .\n")));
    EXPECT_TRUE(roster().at(0).startsWith(QStringLiteral("/127.0.0.1/")));
}

TEST_F(ConsoleFrontEndTest, TextGoesToTheSelectedMembersOnly) {
    createStarted();
    UdpClient ann(QStringLiteral("127.0.0.2"));
    join(ann, QStringLiteral("Ann"));
    type(QStringLiteral("nobody hears this"));
    EXPECT_TRUE(expect(QStringLiteral("-- Nobody is selected")));

    type(QStringLiteral("/select 1 7"));
    EXPECT_TRUE(expect(QStringLiteral("-- No roster entry 7 ;")));
    EXPECT_FALSE(roster().isSelected(1));
    type(QStringLiteral("/select 1"));
    EXPECT_TRUE(expect(QStringLiteral("--   0   ") + ownEntry() + QStringLiteral("\n--   1 * ") +
                       ann.entry(QStringLiteral("Ann")) + '\n'));
    type(QStringLiteral("//hello"));
    EXPECT_TRUE(expect(QStringLiteral("To Ann> /hello\n")));
    EXPECT_EQ(takeReceived(ann), QStringList{QStringLiteral("From Bob >> /hello")});

    ann.send(QStringLiteral("\x1b[31mhi Bob"), port());
    EXPECT_TRUE(expect(QStringLiteral("^[[31mhi Bob\n")));
    type(QStringLiteral("/unselect 1"));
    EXPECT_TRUE(expect(QStringLiteral("--   1   ")));
    EXPECT_FALSE(roster().isSelected(1));
}

TEST_F(ConsoleFrontEndTest, AdmissionCommandsUseTheEditor) {
    createStarted();
    const QByteArray before = admissionFile();
    type(QStringLiteral("/entry 127.0.0.2"));
    EXPECT_TRUE(expect(QStringLiteral("-- 127.0.0.2 is listed already .\n")));
    type(QStringLiteral("/delete 127.0.0.3"));
    EXPECT_TRUE(expect(QStringLiteral("-- 127.0.0.3 is not listed .\n")));
    EXPECT_EQ(admissionFile(), before);

    type(QStringLiteral("/entry 127.0.0.3"));
    EXPECT_TRUE(expect(QStringLiteral("-- Entered 127.0.0.3 .\n")));
    EXPECT_EQ(admissionFile(),
              admissionFileBytes({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}));
    type(QStringLiteral("/delete 127.0.0.2"));
    EXPECT_TRUE(expect(QStringLiteral("-- Deleted 127.0.0.2 .\n")));
    const QByteArray deleted = QByteArray::fromHex("e703") + QByteArray(16, ' ');
    EXPECT_EQ(admissionFile().left(18), deleted);

    // The deleted client is refused from now on; the entered one is admitted.
    UdpClient ann(QStringLiteral("127.0.0.2"));
    ann.send(QStringLiteral("StartByte") + ann.entry(QStringLiteral("Ann")), port());
    ASSERT_TRUE(ann.waitFor(1));
    EXPECT_EQ(ann.received().first(), QString::fromUtf8("×××You Were Refused Conection ."));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    join(cy, QStringLiteral("Cy"));
}

// What an input method in its full-width mode makes of an address is the address meant.
TEST_F(ConsoleFrontEndTest, FullWidthAddressesAreTheAsciiOnes) {
    createStarted();
    type(QString::fromUtf8("/entry １２７．０．０．３"));
    EXPECT_TRUE(expect(QStringLiteral("-- Entered 127.0.0.3 .\n")));
    type(QString::fromUtf8("/entry １２７．０．０"));
    EXPECT_TRUE(expect(QString::fromUtf8("-- １２７．０．０ is not a dotted IPv4 address")));
    EXPECT_EQ(admissionFile(),
              admissionFileBytes({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}));
    type(QString::fromUtf8("/delete １２７．０．０．２"));
    EXPECT_TRUE(expect(QStringLiteral("-- Deleted 127.0.0.2 .\n")));
}

// A line the code page can not carry goes to nobody and is not logged; the box names the
// characters, and the echo of a line that goes shows what the members read.
TEST_F(ConsoleFrontEndTest, TextTheCodePageCanNotCarryIsNotSent) {
    createStarted();
    UdpClient ann(QStringLiteral("127.0.0.2"));
    join(ann, QStringLiteral("Ann"));
    type(QStringLiteral("/select 1"));
    type(QString::fromUtf8("5€ 😀"));
    EXPECT_TRUE(
        expect(QString::fromUtf8("[Send String] Code page 932, in which chat goes out, "
                                 "lacks € (U+20AC), 😀 (U+1F600) : the line is not sent "
                                 ".\n")));
    type(QString::fromUtf8("〜5時"));
    EXPECT_TRUE(expect(QString::fromUtf8("To Ann> ～5時\n")));
    EXPECT_EQ(takeReceived(ann), QStringList{QString::fromUtf8("From Bob >> ～5時")});
    EXPECT_FALSE(QString::fromUtf8(m_output.data()).contains(QStringLiteral("Nobody is selected")));
}

// Only a dotted address can ever match a join: anything else would use up one of the 998 places
// for good, so it is entered only when forced. Deleting it is never refused.
TEST_F(ConsoleFrontEndTest, AdmissionListShownAndNonAddressesEnteredOnlyWhenForced) {
    createStarted();
    type(QStringLiteral("/entries"));
    EXPECT_TRUE(expect(QStringLiteral("--   1 127.0.0.2\n")));
    for (const char* text : {"not-an-ip", "127.0.0", "010.0.0.1", "127.0.0.256"}) {
        type(QStringLiteral("/entry ") + text);
        EXPECT_TRUE(expect(QString::fromLatin1(text) +
                           QStringLiteral(" is not a dotted IPv4 address such as 192.168.0.7 ; "
                                          "/entry! ") +
                           text + QStringLiteral(" enters it all the same .\n")));
    }
    EXPECT_EQ(admissionFile(), admissionFileBytes({QStringLiteral("127.0.0.2")}));

    type(QStringLiteral("/entry! not-an-ip"));
    EXPECT_TRUE(expect(QStringLiteral("-- Entered not-an-ip .\n")));
    EXPECT_EQ(admissionFile(),
              admissionFileBytes({QStringLiteral("127.0.0.2"), QStringLiteral("not-an-ip")}));
    type(QStringLiteral("/delete not-an-ip"));
    EXPECT_TRUE(expect(QStringLiteral("-- Deleted not-an-ip .\n")));
    type(QStringLiteral("/entry 127.0.0.4"));
    EXPECT_TRUE(expect(QStringLiteral("-- Entered 127.0.0.4 .\n")));
    // The deleted record keeps its place; the listing shows the live ones with their numbers.
    type(QStringLiteral("/entries"));
    EXPECT_TRUE(expect(QStringLiteral("--   1 127.0.0.2\n--   3 127.0.0.4\n")));
}

// The service: nothing is asked, nothing is read, and the end comes from a close request.
TEST_F(ConsoleFrontEndTest, ServiceRunsWithoutPromptsUntilAskedToClose) {
    create(QStringLiteral("Bob"), QStringLiteral("0"), ConsoleFrontEnd::Kind::Service);
    ASSERT_TRUE(expect(QStringLiteral("[Server Start] This Server Starts .\n")));
    UdpClient ann(QStringLiteral("127.0.0.2"));
    join(ann, QStringLiteral("Ann"));
    ann.send(QStringLiteral("hello"), port());
    EXPECT_TRUE(expect(QStringLiteral("hello\n")));
    m_frontEnd->requestClose();
    EXPECT_EQ(m_finished->count(), 1);
    EXPECT_EQ(m_frontEnd->exitStatus(), 0);
    EXPECT_EQ(takeReceived(ann), QStringList{QStringLiteral("Kill") + ownEntry()});
    const QString output = QString::fromUtf8(m_output.data());
    EXPECT_FALSE(output.contains(QStringLiteral("Port: "))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("/help"))) << output.toStdString();
    EXPECT_TRUE(m_errors.data().isEmpty());
}

// The service's output is its journal: who came, who was turned away and who went, each in the
// words of its log line, as the console's own lines, which no chat text can imitate.
TEST_F(ConsoleFrontEndTest, ServiceOutputTellsWhoCameWhoWasRefusedAndWhoLeft) {
    create(QStringLiteral("Bob"), QStringLiteral("0"), ConsoleFrontEnd::Kind::Service);
    ASSERT_TRUE(expect(QStringLiteral("[Server Start] This Server Starts .\n")));
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient eve(QStringLiteral("127.0.0.4"));
    const QString annAt =
        QStringLiteral("UserIP = 127.0.0.2 / UserPort = ") + QString::number(ann.port());
    join(ann, QStringLiteral("Ann"));
    EXPECT_TRUE(expect(QStringLiteral("-- Ann Accessed This Server .  ") + annAt + '\n'));
    eve.send(QStringLiteral("StartByte") + eve.entry(QStringLiteral("Eve")), port());
    EXPECT_TRUE(expect(QStringLiteral("-- Anybody Accessed This Server .  Handle Name = Eve / "
                                      "UserIP = 127.0.0.4 / UserPort = ") +
                       QString::number(eve.port()) + '\n'));
    eve.send(QStringLiteral("-- Eve Accessed This Server ."), port());
    EXPECT_TRUE(expect(QStringLiteral("| -- Eve Accessed This Server .\n")));
    ann.send(QStringLiteral("EndByte") + ann.entry(QStringLiteral("Ann")), port());
    EXPECT_TRUE(expect(QStringLiteral("-- Ann Cut Off This Conection .  ") + annAt + '\n'));
    m_frontEnd->requestClose();
    EXPECT_EQ(m_finished->count(), 1);
}

// A service that can not run says why on its error output and ends with status 1 at once,
// instead of asking for another port that nobody will type.
TEST_F(ConsoleFrontEndTest, ServiceThatCanNotRunEndsWithStatusOne) {
    UdpEndpoint holder{QHostAddress::LocalHost};
    ASSERT_TRUE(holder.bind(QStringLiteral("0")).ok());
    const QString taken = QString::number(holder.localPort());
    create(QStringLiteral("Bob"), taken, ConsoleFrontEnd::Kind::Service);
    EXPECT_EQ(m_finished->count(), 1);
    EXPECT_EQ(m_frontEnd->exitStatus(), 1);
    EXPECT_TRUE(QString::fromUtf8(m_errors.data())
                    .startsWith(QStringLiteral("[Server Start] Port ") + taken +
                                QStringLiteral(" Could Not Be Opened .\n[Server Start] ")))
        << m_errors.data().toStdString();
    EXPECT_FALSE(m_output.data().contains("Could Not Be Opened"));
    EXPECT_FALSE(m_output.data().contains("Server Port: "));
}

TEST_F(ConsoleFrontEndTest, ServiceWhoseRunLogCanNotBeWrittenEndsWithStatusOne) {
    // A folder where the run counter should be.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Log.ZQV")));
    create(QStringLiteral("Bob"), QStringLiteral("0"), ConsoleFrontEnd::Kind::Service);
    EXPECT_EQ(m_finished->count(), 1);
    EXPECT_EQ(m_frontEnd->exitStatus(), 1);
    EXPECT_TRUE(m_errors.data().contains("Log.ZQV")) << m_errors.data().toStdString();
    // The box says what happens: the service ends before it starts.
    EXPECT_TRUE(
        m_errors.data().contains("[Run Log] The server does not start: it runs only with "
                                 "a run log, its record of every join and chat.\n"))
        << m_errors.data().toStdString();
    EXPECT_FALSE(m_errors.data().contains("runs on without")) << m_errors.data().toStdString();
    EXPECT_FALSE(m_endpoint.isBound());
}

TEST_F(ConsoleFrontEndTest, EndAsksAndDatagramsAreHandledWhileItAsks) {
    createStarted();
    UdpClient ann(QStringLiteral("127.0.0.2"));
    join(ann, QStringLiteral("Ann"));
    whenOutput(QStringLiteral("(Y/n) "), [&] { ann.send(QStringLiteral("still here"), port()); });
    whenOutput(QStringLiteral("still here\n"), [&] { type(QStringLiteral("maybe")); });
    whenOutput(QStringLiteral("-- Answer y or n ."), [&] { type(QStringLiteral("n")); });
    whenOutput(QStringLiteral("-- The server runs on ."), [&] { type(QStringLiteral("/end")); });
    whenOutput(QStringLiteral("(Y/n) "), [&] { type(QStringLiteral("y")); });
    type(QStringLiteral("/end"));

    EXPECT_TRUE(m_finished->wait());
    EXPECT_TRUE(
        expect(QStringLiteral("[Please Wait !] This Server Is Used By Other Users Yet .\n"
                              "[Please Wait !] Do You End This Server ?\n"
                              "[Please Wait !] (Y/n) \nstill here\n"
                              "[Please Wait !] (Y/n) maybe\n-- Answer y or n .\n"
                              "[Please Wait !] (Y/n) n\n-- The server runs on .\n")));
    EXPECT_TRUE(expect(QStringLiteral("[Please Wait !] (Y/n) y\n")));
    EXPECT_EQ(takeReceived(ann), QStringList{QStringLiteral("Kill") + ownEntry()});
}

TEST_F(ConsoleFrontEndTest, EndOfInputDuringTheQuestionAnswersNoThenClosesTheWindow) {
    createStarted();
    UdpClient ann(QStringLiteral("127.0.0.2"));
    join(ann, QStringLiteral("Ann"));
    whenOutput(QStringLiteral("(Y/n) "), [&] { endInput(); });
    type(QStringLiteral("/end"));

    EXPECT_TRUE(m_finished->wait());
    EXPECT_TRUE(expect(QStringLiteral("(Y/n) n\n-- The server runs on .\n")));
    // Closing the window tells every member once.
    EXPECT_EQ(takeReceived(ann), QStringList{QStringLiteral("Kill") + ownEntry()});
}

TEST_F(ConsoleFrontEndTest, CloseRequestEndsLikeClosingTheWindow) {
    createStarted();
    UdpClient ann(QStringLiteral("127.0.0.2"));
    join(ann, QStringLiteral("Ann"));
    type(QStringLiteral("/inform 2"));
    EXPECT_TRUE(expect(QStringLiteral("-- Inform mode 2 .\n")));
    m_frontEnd->requestClose();
    EXPECT_EQ(m_finished->count(), 1);
    EXPECT_EQ(takeReceived(ann), QStringList{QStringLiteral("Kill") + ownEntry()});
}

// Chat text with line breaks runs over several output lines; each that begins like the
// console's own lines is marked, so that no datagram can forge a box, a caption or an answer.
TEST_F(ConsoleFrontEndTest, TranscriptLinesThatLookLikeTheConsolesOwnAreMarked) {
    createStarted();
    UdpClient ann(QStringLiteral("127.0.0.2"));
    ann.send(QStringLiteral("hi\r\n[Caution] File Is Full .\r\n== Tavrik Server Edition "
                            "1.06(10.0.0.1/1)\n-- Entered 10.0.0.9 .\rbye"),
             port());
    EXPECT_TRUE(
        expect(QStringLiteral("hi\n| [Caution] File Is Full .\n| == Tavrik Server "
                              "Edition 1.06(10.0.0.1/1)\n| -- Entered 10.0.0.9 .\nbye\n")));
}

}  // namespace
