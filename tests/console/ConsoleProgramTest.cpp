/*
 * Runs the built server as a child process and judges it from outside: by what it prints, by the
 * datagrams the clients receive, by the admission list and run log in its folder, and by how it
 * exits. SetUp lays out the folder before the start, and startByPrompts answers the questions and
 * learns the port and the server's entry, which the clients need before they can send or compare
 * anything. Output collects in one buffer while the event loop runs, and expect moves a mark
 * forward through it, so a test has to name its texts in the order they are printed.
 */
#include "AdmissionFileBytes.h"
#include "EventLoop.h"
#include "QtPrinters.h"
#include "UdpClient.h"
#include "text/Cp932.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The built program's console front end, driven through its standard input, with clients on
// loopback. Runs in a network namespace of its own, where the server's address is 127.0.0.1.
class ConsoleProgramTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QFile entries(path(QStringLiteral("Entry.ZQV")));
        ASSERT_TRUE(entries.open(QIODevice::WriteOnly));
        entries.write(admissionFileBytes({QStringLiteral("127.0.0.2")}));
        entries.close();
        m_program.setWorkingDirectory(m_dir.path());
        // Error output goes straight to the test's own, so it shows in the test log and can not
        // mix with the text that expect searches.
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_program, &QProcess::readyReadStandardOutput,
                         [this] { m_output += m_program.readAllStandardOutput(); });
    }

    void TearDown() override {
        // A test that failed halfway leaves the program running; it is killed and waited for here,
        // while the members its signals write to still exist.
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }

    void start(const QStringList& arguments) {
        m_program.start(QStringLiteral(TAVRIK_SERVER_BINARY), arguments);
        ASSERT_TRUE(m_program.waitForStarted());
    }

    // Started with the prompts; the port is the one the system picked.
    void startByPrompts() {
        start({QStringLiteral("--console")});
        ASSERT_TRUE(expect(QStringLiteral("Handle Name: ")));
        type(QStringLiteral("Bob"));
        ASSERT_TRUE(expect(QStringLiteral("Server Port: ")));
        type(QStringLiteral("0"));
        ASSERT_TRUE(expect(QStringLiteral("This Server Starts .\n")));
        // Searches the whole output, since expect has already moved the mark past the caption. The
        // banner printed before the start has no address in brackets and does not match.
        const QRegularExpressionMatch caption =
            QRegularExpression(
                QStringLiteral("== Tavrik Server Edition 1\\.06\\(127\\.0\\.0\\.1/(\\d+)\\)"))
                .match(QString::fromUtf8(m_output));
        ASSERT_TRUE(caption.hasMatch()) << m_output.toStdString();
        m_port = caption.captured(1).toUShort();
        m_ownEntry = QStringLiteral("Bob/127.0.0.1/") + caption.captured(1);
    }

    // QProcess buffers the line and sends it as the event loop runs, so a wait has to follow
    // before any effect can be seen.
    void type(const QString& line) { m_program.write((line + '\n').toUtf8()); }

    // Waits until `text` appears in the output behind everything expected before.
    bool expect(const QString& text) {
        const QByteArray wanted = text.toUtf8();
        qsizetype at = -1;
        const bool found = waitUntil(
            [&] {
                at = m_output.indexOf(wanted, m_seen);
                // A program that has ended prints no more, so the wait stops early; the search
                // comes first, so that text already collected still counts.
                return at >= 0 || m_program.state() == QProcess::NotRunning;
            },
            20000);
        if (!found || at < 0) {
            ADD_FAILURE() << "missing: " << text.toStdString() << "\nafter:\n"
                          << m_output.mid(m_seen).toStdString();
            return false;
        }
        m_seen = at + wanted.size();
        return true;
    }

    bool finished() {
        // A death by signal fails here as well as an exit code other than 0.
        return waitUntil([&] { return m_program.state() == QProcess::NotRunning; }, 20000) &&
               m_program.exitStatus() == QProcess::NormalExit && m_program.exitCode() == 0;
    }

    // The event texts of the run log, without number and time stamp.
    QString runLog() const {
        QFile file(path(QStringLiteral("Log1.Log")));
        // The whole file is decoded, so callers search in it; a file that does not open gives an
        // empty text, in which every search fails.
        return file.open(QIODevice::ReadOnly) ? Cp932::decode(file.readAll()) : QString();
    }

    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
    QProcess m_program;
    QByteArray m_output;
    // Counted in bytes of UTF-8, not in characters, as m_output holds the raw bytes.
    qsizetype m_seen = 0;
    quint16 m_port = 0;
    QString m_ownEntry;
};

TEST_F(ConsoleProgramTest, ChatSessionFromJoinToQuit) {
    startByPrompts();
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    const QString annEntry = ann.entry(QStringLiteral("Ann"));
    const QString cyEntry = cy.entry(QStringLiteral("Cy"));

    ann.send(QStringLiteral("StartByte") + annEntry, m_port);
    ASSERT_TRUE(ann.waitFor(1));
    EXPECT_EQ(ann.received(), QStringList{QStringLiteral("Server") + m_ownEntry});
    cy.send(QStringLiteral("StartByte") + cyEntry, m_port);
    ASSERT_TRUE(cy.waitFor(1));
    EXPECT_EQ(cy.received(), QStringList{QString::fromUtf8("×××You Were Refused Conection .")});
    ann.clear();
    cy.clear();

    ann.send(QString::fromUtf8("hello Bob, こんにちは"), m_port);
    EXPECT_TRUE(expect(QString::fromUtf8("hello Bob, こんにちは\n")));
    type(QStringLiteral("/select 1"));
    EXPECT_TRUE(expect(QStringLiteral("--   1 * ") + annEntry + '\n'));
    type(QString::fromUtf8("hi Ann, ようこそ"));
    EXPECT_TRUE(expect(QString::fromUtf8("To Ann> hi Ann, ようこそ\n")));
    ASSERT_TRUE(ann.waitFor(1));
    EXPECT_EQ(ann.received(), QStringList{QString::fromUtf8("From Bob >> hi Ann, ようこそ")});
    ann.clear();

    // Cy is entered into the admission list and joins.
    type(QStringLiteral("/entry 127.0.0.3"));
    EXPECT_TRUE(expect(QStringLiteral("-- Entered 127.0.0.3 .\n")));
    QFile entries(path(QStringLiteral("Entry.ZQV")));
    ASSERT_TRUE(entries.open(QIODevice::ReadOnly));
    EXPECT_EQ(entries.readAll(),
              admissionFileBytes({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}));
    // The same datagram that was refused before is admitted now, without a restart: the running
    // server goes by the changed list.
    cy.send(QStringLiteral("StartByte") + cyEntry, m_port);
    ASSERT_TRUE(cy.waitFor(2));
    // The inner brackets keep the comma in the list from splitting the macro's arguments.
    EXPECT_EQ(cy.received(), (QStringList{QStringLiteral("Server") + m_ownEntry,
                                          QStringLiteral("Up") + annEntry}));
    ASSERT_TRUE(ann.waitFor(1));
    EXPECT_EQ(ann.received(), QStringList{QStringLiteral("Up") + cyEntry});
    cy.clear();

    ann.send(QStringLiteral("EndByte") + annEntry, m_port);
    ASSERT_TRUE(cy.waitFor(1));
    EXPECT_EQ(cy.received(), QStringList{QStringLiteral("Kill") + annEntry});
    cy.clear();
    type(QStringLiteral("/list"));
    // Cy has moved up to Ann's place 1, and the missing "*" shows that Ann's selection did not
    // pass to him.
    EXPECT_TRUE(expect(QStringLiteral("--   0   ") + m_ownEntry + QStringLiteral("\n--   1   ") +
                       cyEntry + '\n'));

    type(QStringLiteral("/quit"));
    ASSERT_TRUE(cy.waitFor(1));
    EXPECT_EQ(cy.received(), QStringList{QStringLiteral("Kill") + m_ownEntry});
    EXPECT_TRUE(finished());

    const QString log = runLog();
    const QStringList inOrder = {
        QStringLiteral("Ann Accessed This Server .  UserIP = 127.0.0.2"),
        QStringLiteral("Anybody Accessed This Server .  Handle Name = Cy / UserIP = 127.0.0.3"),
        QString::fromUtf8("hello Bob, こんにちは\r\n"),
        QString::fromUtf8("From Bob >> hi Ann, ようこそ\r\n"),
        QStringLiteral("Cy Accessed This Server ."),
        QStringLiteral("Ann Cut Off This Conection .")};
    qsizetype at = 0;
    for (const QString& text : inOrder) {
        // Each search starts at the previous match, which checks the order. After a miss `at` is
        // -1, which indexOf takes as the last character, so the later texts fail too and the first
        // failure is the one to read.
        at = log.indexOf(text, at);
        EXPECT_GE(at, 0) << text.toStdString() << " not in order in:\n" << log.toStdString();
    }
}

// Ctrl+C, a kill or a closed terminal: the members are told, as when the window closes.
TEST_F(ConsoleProgramTest, TerminationSignalEndsLikeClosingTheWindow) {
    startByPrompts();
    UdpClient ann(QStringLiteral("127.0.0.2"));
    ann.send(QStringLiteral("StartByte") + ann.entry(QStringLiteral("Ann")), m_port);
    ASSERT_TRUE(ann.waitFor(1));
    ann.clear();
    ::kill(static_cast<pid_t>(m_program.processId()), SIGINT);
    ASSERT_TRUE(ann.waitFor(1));
    EXPECT_EQ(ann.received(), QStringList{QStringLiteral("Kill") + m_ownEntry});
    // SIGINT left to its default action would count as a crash in QProcess, so this also shows
    // that the program caught the signal and ended by itself.
    EXPECT_TRUE(finished());
}

}  // namespace
