// The built console program against files and descriptors that are not what it expects: a FIFO
// or a link in place of its files, twelve starts at once in one folder, a disk that fills up and
// frees again, an output nobody reads, standard descriptors that are closed. Each case runs the
// real program in a folder of its own, in a network namespace where the server is 127.0.0.1.

#include "AdmissionRecordBytes.h"
#include "EventLoop.h"
#include "FileBytes.h"
#include "ProgramUnderTest.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "UdpClient.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The namespace is the test's own: no other program has this port.
constexpr quint16 kPort = 5000;
const QString kOwnEntry = QStringLiteral("Bob/127.0.0.1/5000");
const QString kRefusal = QStringLiteral("\u00D7\u00D7\u00D7You Were Refused Conection .");

// The console program, started as Bob on kPort in a fresh folder whose admission list holds
// 127.0.0.2 (Ann). `inChild` runs in the child just before the program: the place to bend its
// descriptors and limits.
class ProgramFaultsFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        writeFile(path("Entry.ZQV"), AdmissionRecordBytes::live(1, "127.0.0.2"));
        m_program.process.setWorkingDirectory(m_dir.path());
    }

    void start(std::function<void()> inChild = {}) {
        QProcess& process = m_program.process;
        if (inChild) {
            process.setChildProcessModifier(std::move(inChild));
        }
        process.start(QStringLiteral(TAVRIK_SERVER_BINARY),
                      {QStringLiteral("--console"), QStringLiteral("--handle"),
                       QStringLiteral("Bob"), QStringLiteral("--port"), QString::number(kPort)});
        ASSERT_TRUE(process.waitForStarted());
        // Datagrams sent before the server is bound are lost; its output may be closed.
        ASSERT_TRUE(
            waitUntil([&] { return listens() || process.state() != QProcess::Running; }, 20000));
    }

    // A socket of this namespace is bound to kPort.
    static bool listens() {
        const QByteArray port =
            ':' + QByteArray::number(kPort, 16).toUpper().rightJustified(4, '0');
        return readFile(QStringLiteral("/proc/net/udp")).contains(port + ' ');
    }

    bool expect(const QString& text) { return m_program.expect(text); }
    bool endsCleanly() { return m_program.endsCleanly(); }
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::System); }
    pid_t pid() const { return m_program.pid(); }

    QTemporaryDir m_dir;
    ProgramUnderTest m_program;
    UdpClient ann{QStringLiteral("127.0.0.2")};
};

// --- files -------------------------------------------------------------------------------------

// A FIFO or a link where a file of the program belongs: refused at once with its reason, in the
// box that the failure has always had; datagrams go on being handled and the program ends
// cleanly. A link's target is never touched.
struct FileRow {
    const char* name;
    std::function<void(const QString& dir)> prepare;
    const char* boxLine;  // "%1" for the folder
    QStringList filesAfter;
};

class ProgramFileFaults : public ProgramFaultsFixture,
                          public testing::WithParamInterface<FileRow> {};

TEST_P(ProgramFileFaults, RefusedWithItsReasonAndTheServerRunsOn) {
    const FileRow& row = GetParam();
    row.prepare(m_dir.path());
    start();
    ann.send(QStringLiteral("StartByte") + ann.entry(QStringLiteral("Ann")), kPort);
    ann.send(QStringLiteral("still handled"), kPort);
    EXPECT_TRUE(expect(QString::fromLatin1(row.boxLine).replace("%1", m_dir.path())));
    EXPECT_TRUE(expect(QStringLiteral("\nstill handled\n")));
    EXPECT_TRUE(endsCleanly());
    EXPECT_EQ(files(), row.filesAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ProgramFileFaults,
    testing::Values(
        FileRow{"EntryIsAFifo",
                [](const QString& dir) {
                    QFile::remove(dir + "/Entry.ZQV");
                    ASSERT_EQ(mkfifo(qPrintable(dir + "/Entry.ZQV"), 0644), 0);
                },
                "[Error 04] ",
                {"Entry.ZQV", "Log.ZQV", "Log1.Log"}},
        FileRow{
            "CounterIsAFifo",
            [](const QString& dir) { ASSERT_EQ(mkfifo(qPrintable(dir + "/Log.ZQV"), 0644), 0); },
            "[Run Log] The file %1/Log.ZQV cannot be written: it is a FIFO, not a file.\n",
            {"Entry.ZQV", "Log.ZQV"}},
        FileRow{"CounterIsALink",
                [](const QString& dir) {
                    writeFile(dir + "/kept", QByteArray::fromHex("2900"));
                    ASSERT_EQ(symlink("kept", qPrintable(dir + "/Log.ZQV")), 0);
                },
                "[Run Log] The file %1/Log.ZQV cannot be written: it is a symbolic link.\n",
                {"Entry.ZQV", "kept", "Log.ZQV"}}),
    RowName());

// The service keeps a record or does not run: the same files make it end before it starts, with
// a box that says so and why, status 1, the port never opened and the link's target untouched.
struct ServeRow {
    const char* name;
    std::function<void(const QString& dir)> prepare;
    const char* reason;
};

class ServeWithoutRunLog : public testing::TestWithParam<ServeRow> {};

TEST_P(ServeWithoutRunLog, EndsBeforeItStartsAndSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("kept"), QByteArray::fromHex("2900"));
    GetParam().prepare(dir.path());
    QProcess service;
    service.setWorkingDirectory(dir.path());
    service.start(QStringLiteral(TAVRIK_SERVER_BINARY),
                  {QStringLiteral("--serve"), QStringLiteral("--handle"), QStringLiteral("Bob"),
                   QStringLiteral("--port"), QString::number(kPort)});
    ASSERT_TRUE(service.waitForFinished(20000));
    const QString errors = QString::fromUtf8(service.readAllStandardError());
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.exitCode(), 1) << errors.toStdString();
    EXPECT_TRUE(
        errors.contains(QStringLiteral("[Run Log] The file %1/Log.ZQV cannot be written: %2.\n"
                                       "[Run Log] The server does not start: it runs only "
                                       "with a run log, its record of every join and chat.\n")
                            .arg(dir.path(), QString::fromLatin1(GetParam().reason))))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("runs on without"))) << errors.toStdString();
    const QByteArray output = service.readAllStandardOutput();
    EXPECT_FALSE(output.contains("This Server Starts")) << output.toStdString();
    EXPECT_EQ(readFile(dir.filePath("kept")), QByteArray::fromHex("2900"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System),
              (QStringList{"kept", "Log.ZQV"}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ServeWithoutRunLog,
    testing::Values(ServeRow{"CounterIsALink",
                             [](const QString& dir) {
                                 ASSERT_EQ(symlink("kept", qPrintable(dir + "/Log.ZQV")), 0);
                             },
                             "it is a symbolic link"},
                    ServeRow{"CounterIsAFifo",
                             [](const QString& dir) {
                                 ASSERT_EQ(mkfifo(qPrintable(dir + "/Log.ZQV"), 0644), 0);
                             },
                             "it is a FIFO, not a file"}),
    RowName());

TEST_F(ProgramFaultsFixture, ALinkedCounterKeepsItsTarget) {
    writeFile(path("kept"), QByteArray::fromHex("2900"));
    ASSERT_EQ(symlink("kept", qPrintable(path("Log.ZQV"))), 0);
    start();
    EXPECT_TRUE(expect(QStringLiteral("This Server Starts .\n")));
    EXPECT_TRUE(endsCleanly());
    EXPECT_EQ(readFile(path("kept")), QByteArray::fromHex("2900"));
}

// Chat text that holds line breaks and imitates the log's lines and the console's: the file keeps
// its bytes, and `log` prints it as the one numbered line it is, every break made visible; the
// line it imitates is told by the real one behind it.
TEST_F(ProgramFaultsFixture, ChatWithLineBreaksIsOneLineOfTheLog) {
    start();
    ann.send(QStringLiteral("StartByte") + ann.entry(QStringLiteral("Ann")), kPort);
    ASSERT_TRUE(ann.waitFor(1));
    const QString chat = QStringLiteral(
        "bell\a\r\nsecond line\n-- fake answer\r[Caution] fake"
        "\r\n3 12:00:00 fake line");
    ann.send(chat, kPort);
    ann.send(QStringLiteral("after"), kPort);
    EXPECT_TRUE(expect(QStringLiteral("fake line\nafter\n")));
    EXPECT_TRUE(endsCleanly());
    EXPECT_TRUE(readFile(path("Log1.Log")).contains(chat.toLatin1() + "\r\n"));

    QProcess log;
    log.setWorkingDirectory(m_dir.path());
    log.start(QStringLiteral(TAVRIK_SERVER_BINARY), {QStringLiteral("log")});
    ASSERT_TRUE(log.waitForFinished(20000));
    EXPECT_EQ(log.exitCode(), 0);
    const QList<QByteArray> lines = log.readAllStandardOutput().split('\n');
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("1 ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("2 ")) << lines[1].toStdString();
    EXPECT_TRUE(
        lines[1].endsWith(" bell^G^M^Jsecond line^J-- fake answer^M[Caution] fake^M^J3 "
                          "12:00:00 fake line"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("3 ") && lines[2].endsWith(" after")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QByteArray());
}

// Started at the same moment in one folder, each program gets a run and a log of its own.
TEST(ProgramsTogether, TwelveStartsInOneFolderEachGetTheirOwnRun) {
    constexpr int kPrograms = 12;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < kPrograms; ++i) {
        auto program = std::make_unique<QProcess>();
        program->setWorkingDirectory(dir.path());
        // The input ends at once: each program starts, then ends as at the end of its input.
        program->setStandardInputFile(QProcess::nullDevice());
        programs.push_back(std::move(program));
    }
    for (int i = 0; i < kPrograms; ++i) {
        programs[i]->start(
            QStringLiteral(TAVRIK_SERVER_BINARY),
            {QStringLiteral("--console"), QStringLiteral("--handle"), QStringLiteral("Bob"),
             QStringLiteral("--port"), QString::number(kPort + 1 + i)});
    }
    for (const auto& program : programs) {
        ASSERT_TRUE(program->waitForFinished(20000));
        const QByteArray output = program->readAllStandardOutput();
        EXPECT_TRUE(output.contains("This Server Starts .")) << output.toStdString();
        EXPECT_FALSE(output.contains("[Run Log]")) << output.toStdString();
        EXPECT_EQ(program->exitCode(), 0);
    }
    EXPECT_EQ(readFile(dir.filePath("Log.ZQV")), QByteArray::fromHex("0c00"));
    for (int run = 1; run <= kPrograms; ++run) {
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Log%1.Log").arg(run)))) << run;
    }
}

// The disk fills up in the middle of the run and frees again (a file size limit stands in for
// it, lifted from outside while the program runs): the failure is told once, the log holds
// whole lines only, and writing goes on by itself with a line that counts what was lost. The
// limit's signal keeps its default action, which ends a program: the program itself must turn
// it into a failed write.
TEST_F(ProgramFaultsFixture, AFullDiskCostsWholeLinesAndLoggingResumes) {
    constexpr rlim_t kRoom = 300;
    start([] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit room{kRoom, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &room);
    });
    ann.send(QStringLiteral("StartByte") + ann.entry(QStringLiteral("Ann")), kPort);
    ASSERT_TRUE(ann.waitFor(1));
    ann.clear();
    const QString padding(80, QLatin1Char('.'));
    for (int i = 1; i <= 6; ++i) {
        ann.send(QStringLiteral("chat %1 ").arg(i) + padding, kPort);
        ASSERT_TRUE(expect(QStringLiteral("chat %1 ").arg(i)));
    }
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(prlimit(pid(), RLIMIT_FSIZE, &unlimited, nullptr), 0);
    ann.send(QStringLiteral("room again"), kPort);
    EXPECT_TRUE(expect(QStringLiteral("\nroom again\n")));
    EXPECT_TRUE(endsCleanly());
    ASSERT_TRUE(ann.waitFor(1));
    EXPECT_EQ(ann.received(), QStringList{QStringLiteral("Kill") + kOwnEntry});

    EXPECT_EQ(m_program.output.count("[Run Log] The file "), 1) << m_program.output.toStdString();
    const QByteArray log = readFile(path("Log1.Log"));
    ASSERT_TRUE(log.endsWith("\r\n")) << log.toStdString();
    const QRegularExpression wholeLine(QStringLiteral("^(\\d+) \\S+ \\S+ (.*)$"));
    QList<int> numbers;
    QString note;
    QList<QByteArray> lines = log.split('\n');
    lines.removeLast();
    for (const QByteArray& line : lines) {
        const QRegularExpressionMatch match = wholeLine.match(QString::fromLatin1(line));
        ASSERT_TRUE(match.hasMatch() && line.endsWith('\r')) << line.toStdString();
        numbers << match.captured(1).toInt();
        if (match.captured(2).startsWith(QStringLiteral("Run Log: "))) {
            note = match.captured(2).trimmed();
        }
    }
    // Lines 1 (Ann), 2 to 7 (the chat) and 8 ("room again"), then the note: what is missing
    // from them is what the note counts.
    ASSERT_GE(numbers.size(), 3);
    EXPECT_EQ(numbers.first(), 1);
    EXPECT_TRUE(log.contains(" room again\r\n"));
    EXPECT_EQ(numbers.last(), 9);
    EXPECT_EQ(note,
              QStringLiteral("Run Log: %1 of the lines before this one could not be written .")
                  .arg(9 - numbers.size()));
}

// Killed outright in the middle of a flood: the log holds whole lines, every one of them numbered
// in order, but for a last line that a page boundary may cut.
TEST_F(ProgramFaultsFixture, AKillMidFloodLeavesWholeLines) {
    start();
    std::atomic<bool> flooding = true;
    // Lines of many lengths, so that lines and batches end anywhere in the file's pages.
    std::thread sender([&] {
        UdpClient flood(QStringLiteral("127.0.0.4"));
        for (int i = 0; flooding && i < 2000000; ++i) {
            flood.sendBytes(QByteArray(1 + (i * 7919) % 3000, 'a' + char(i % 26)), kPort);
        }
    });
    const QString log = path("Log1.Log");
    const bool grown = waitUntil([&] { return QFileInfo(log).size() > (qint64(4) << 20); }, 20000);
    ::kill(pid(), SIGKILL);
    flooding = false;
    sender.join();
    ASSERT_TRUE(grown);
    ASSERT_TRUE(m_program.process.waitForFinished());

    QByteArray bytes = readFile(log);
    // The kernel may stop a write that the kill interrupts where a page of the file ends (a
    // killable wait for the disk's write-back sits there): a line that crosses a page boundary
    // can be cut at it, no line before it, and nowhere else.
    const qsizetype wholeEnd = bytes.lastIndexOf("\r\n") + 2;
    if (wholeEnd < bytes.size()) {
        EXPECT_EQ(bytes.size() % ::sysconf(_SC_PAGESIZE), 0)
            << "cut " << bytes.size() - wholeEnd << " bytes into its last line";
        // It is the beginning of the next line.
        const QByteArray next = QByteArray::number(bytes.left(wholeEnd).count('\n') + 1) + ' ';
        const QByteArray cut = bytes.mid(wholeEnd);
        EXPECT_TRUE(cut.startsWith(next) || next.startsWith(cut)) << cut.left(40).toStdString();
        bytes.truncate(wholeEnd);
    }
    const QRegularExpression wholeLine(QStringLiteral("^(\\d+) \\S+ \\S+ ([a-z])+\r$"));
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QRegularExpressionMatch match = wholeLine.match(QString::fromLatin1(lines[n]));
        ASSERT_TRUE(match.hasMatch())
            << "line " << n + 1 << ": " << lines[n].left(80).toStdString();
        ASSERT_EQ(match.captured(1).toLongLong(), n + 1);
    }
}

// The datagrams the kernel dropped on kPort for want of room in the buffer, as it counts them.
qint64 kernelDrops() {
    const QByteArray port = ':' + QByteArray::number(kPort, 16).toUpper().rightJustified(4, '0');
    // Every socket the program has on the port.
    qint64 drops = -1;
    for (const QByteArray& line : readFile(QStringLiteral("/proc/net/udp")).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 12 && fields[1].endsWith(port)) {
            drops = std::max<qint64>(drops, 0) + fields.last().toLongLong();
        }
    }
    return drops;
}

// A flood that overflows the kernel's buffer again and again (the program stopped while it goes
// on, then let go): each loss line counts, cause by cause, at least what the line before it
// counted, and the chat lines and the last line's count add up to what was sent. The program runs
// without CAP_NET_ADMIN, so its buffer is the system's cap: the hundreds of megabytes it takes as
// root would need a loaded machine's one sender far longer to fill than the count takes to grow.
TEST_F(ProgramFaultsFixture, LossLinesUnderAFloodOnlyGrow) {
    start([] { ::prctl(PR_CAPBSET_DROP, CAP_NET_ADMIN, 0, 0, 0); });
    std::atomic<qint64> sent = 0;
    // Stopped and joined on every way out, a failed assertion included.
    std::jthread sender([&](const std::stop_token& stop) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in from{AF_INET, 0, {htonl(0x7F000004)}, {}};
        const sockaddr_in to{AF_INET, htons(kPort), {htonl(INADDR_LOOPBACK)}, {}};
        ::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from);
        const QByteArray chat(40, 'c');
        while (!stop.stop_requested() && sent < 50000000) {
            if (::sendto(fd, chat.constData(), size_t(chat.size()), 0,
                         reinterpret_cast<const sockaddr*>(&to), sizeof to) == chat.size()) {
                ++sent;
            }
        }
        ::close(fd);
    });
    const QString log = path("Log1.Log");
    for (int round = 1; round <= 3; ++round) {
        const qint64 before = kernelDrops();
        ::kill(pid(), SIGSTOP);
        const bool overflowed = waitUntil([&] { return kernelDrops() > before + 1000; }, 30000);
        ::kill(pid(), SIGCONT);
        ASSERT_TRUE(overflowed);
        EXPECT_TRUE(
            waitUntil([&] { return readFile(log).count(" Datagrams Lost = ") >= round; }, 30000));
    }
    sender.request_stop();
    sender.join();
    const qint64 dropped = kernelDrops();
    ::kill(pid(), SIGTERM);
    ASSERT_TRUE(endsCleanly());

    const QByteArray bytes = readFile(log);
    const QRegularExpression record(QStringLiteral(
        "Datagrams Lost = (\\d+) \\.  Queue Full = (\\d+) / Receive Buffer Full = (\\d+) / "
        "Unhandled At End = (\\d+)\r\n"));
    QList<qint64> last = {0, 0, 0, 0};
    int records = 0;
    for (auto match = record.globalMatch(QString::fromLatin1(bytes)); match.hasNext(); ++records) {
        const QRegularExpressionMatch counts = match.next();
        for (int i = 0; i < 4; ++i) {
            const qint64 count = counts.captured(i + 1).toLongLong();
            EXPECT_GE(count, last[i]) << "record " << records + 1 << ", count " << i + 1;
            last[i] = count;
        }
    }
    EXPECT_GE(records, 4);
    EXPECT_EQ(last[2], dropped);
    EXPECT_EQ(bytes.count(" cccccccccc") + last[0], sent.load());
}

// --- the console's descriptors -----------------------------------------------------------------

// Standard output goes to a pipe that nobody reads after the first lines (a stopped terminal
// is the same): datagrams go on being handled, and TERM ends the program as usual.
TEST_F(ProgramFaultsFixture, AnUnreadOutputNeverStopsTheHandling) {
    int unread[2];
    ASSERT_EQ(::pipe2(unread, O_CLOEXEC), 0);
    start([&] { ::dup2(unread[1], STDOUT_FILENO); });
    ::close(unread[1]);
    // Read until the server runs, then never again.
    QByteArray first;
    char buffer[4096];
    while (!first.contains("This Server Starts .\n")) {
        const ssize_t count = ::read(unread[0], buffer, sizeof buffer);
        ASSERT_GT(count, 0);
        first.append(buffer, count);
    }

    // Far more text than the pipe and the program's output buffer hold.
    const QString line(1000, QLatin1Char('x'));
    UdpClient flood(QStringLiteral("127.0.0.4"));
    for (int i = 0; i < 2000; ++i) {
        flood.send(line, kPort);
    }
    UdpClient cy(QStringLiteral("127.0.0.3"));
    cy.send(QStringLiteral("StartByte") + cy.entry(QStringLiteral("Cy")), kPort);
    ASSERT_TRUE(cy.waitFor(1, 20000));
    EXPECT_EQ(cy.received(), QStringList{kRefusal});
    ann.send(QStringLiteral("StartByte") + ann.entry(QStringLiteral("Ann")), kPort);
    ASSERT_TRUE(ann.waitFor(1, 20000));
    ann.clear();

    ::kill(pid(), SIGTERM);
    EXPECT_TRUE(ann.waitFor(1, 20000));
    EXPECT_EQ(ann.received(), QStringList{QStringLiteral("Kill") + kOwnEntry});
    EXPECT_TRUE(endsCleanly());
    ::close(unread[0]);
}

// A program started with some of descriptors 0, 1 and 2 closed: nothing it opens later takes
// their place, so its files hold only what belongs in them and it never reads or writes its own
// files or wake-up descriptors as a terminal.
struct ClosedRow {
    const char* name;
    std::vector<int> closed;
};

class ClosedDescriptors : public ProgramFaultsFixture,
                          public testing::WithParamInterface<ClosedRow> {
protected:
    bool closed(int fd) const {
        const std::vector<int>& all = GetParam().closed;
        return std::find(all.begin(), all.end(), fd) != all.end();
    }
};

TEST_P(ClosedDescriptors, RunAsWithNothingThere) {
    const std::vector<int> fds = GetParam().closed;
    start([fds] {
        for (const int fd : fds) {
            ::close(fd);
        }
    });
    if (!closed(STDIN_FILENO)) {
        // Input open: the server runs until it ends.
        ann.send(QStringLiteral("StartByte") + ann.entry(QStringLiteral("Ann")), kPort);
        ASSERT_TRUE(ann.waitFor(1));
        EXPECT_EQ(ann.received(), QStringList{QStringLiteral("Server") + kOwnEntry});
        ann.clear();
    }
    // A closed input has ended: the program ends as at the end of its input.
    EXPECT_TRUE(endsCleanly());
    if (!closed(STDOUT_FILENO)) {
        EXPECT_TRUE(m_program.output.contains("[Server Start] This Server Starts .\n"))
            << m_program.output.toStdString();
        EXPECT_FALSE(m_program.output.contains("-- Unknown command"))
            << m_program.output.toStdString();
    }
    EXPECT_EQ(files(), (QStringList{"Entry.ZQV", "Log.ZQV", "Log1.Log"}));
    EXPECT_EQ(readFile(path("Log.ZQV")), QByteArray::fromHex("0100"));
    const QByteArray log = readFile(path("Log1.Log"));
    EXPECT_EQ(log.count("\r\n"), closed(STDIN_FILENO) ? 0 : 1) << log.toStdString();
    EXPECT_FALSE(log.contains("Tavrik")) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, ClosedDescriptors,
                         testing::Values(ClosedRow{"Input", {0}}, ClosedRow{"Output", {1}},
                                         ClosedRow{"InputAndOutput", {0, 1}},
                                         ClosedRow{"OutputAndErrors", {1, 2}},
                                         ClosedRow{"AllThree", {0, 1, 2}}),
                         RowName());

}  // namespace
