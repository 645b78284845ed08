// Files the server is handed that are not what it expects: a working folder it cannot write,
// an admission file that is a folder, unreadable, cut or full, and run counters of odd lengths.
// The server starts and runs in every case; what cannot work is reported, never a crash.

#include "AdmissionRecordBytes.h"
#include "EventLoop.h"
#include "FakeServerView.h"
#include "FileBytes.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "UdpClient.h"
#include "core/ChatServer.h"
#include "net/UdpEndpoint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

const QString kRefusal = QStringLiteral("\u00D7\u00D7\u00D7You Were Refused Conection .");

using AdmissionRecordBytes::live;

// 998 live records, none of them 127.0.0.2 unless it is put last.
QByteArray fullFile(bool ann998) {
    QByteArray bytes;
    for (qint16 n = 1; n < 998; ++n) {
        bytes += live(n, "10.9." + QByteArray::number(n / 256) + '.' + QByteArray::number(n % 256));
    }
    return bytes + live(998, ann998 ? "127.0.0.2" : "10.9.9.9");
}

// What the file system must refuse; root reads and writes anything.
bool permissionsHold() {
    return geteuid() != 0;
}

// A server in a working folder that the test prepares first; Ann is a client on 127.0.0.2.
class BadFileFixture : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The load step and the Set command, in `workingDirectory`.
    void startIn(const QString& workingDirectory) {
        view.handle = QStringLiteral("Bob");
        view.port = QStringLiteral("0");
        server = std::make_unique<ChatServer>(view, endpoint, QDir(workingDirectory));
        server->openRunLog();
        ASSERT_TRUE(server->startServer());
        loadBoxes = view.boxTitles();
        loadBoxes.removeAll(QStringLiteral("Server Start"));
        view.boxes.clear();
    }

    // Sends `text` from Ann and waits until it and a chat line behind it have been handled.
    QStringList send(const QString& text) {
        const int handled = view.bringForwardCount;
        ann.send(text, port());
        ann.send(QStringLiteral("next"), port());
        EXPECT_TRUE(waitUntil([&] { return view.bringForwardCount >= handled + 2; }));
        endpoint.setRemote(ann.address(), ann.port());
        endpoint.sendData(QStringLiteral("<flush>"));
        EXPECT_TRUE(waitUntil([&] { return ann.received().contains(QStringLiteral("<flush>")); }));
        QStringList received = ann.received();
        received.removeAll(QStringLiteral("<flush>"));
        ann.clear();
        return received;
    }

    quint16 port() const { return static_cast<quint16>(endpoint.localPort()); }
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QString annEntry() const { return ann.entry(QStringLiteral("Ann")); }

    QTemporaryDir m_dir;
    FakeServerView view;
    UdpEndpoint endpoint{QHostAddress::LocalHost};
    std::unique_ptr<ChatServer> server;
    UdpClient ann{QStringLiteral("127.0.0.2")};
    QStringList loadBoxes;
};

// --- A working folder that cannot be written ---------------------------------------------------

struct FolderRow {
    const char* name;
    // Makes the folder the server is given, inside the test's own.
    std::function<QString(const QDir&)> make;
    bool needsPermissions = false;
};
void PrintTo(const FolderRow& row, std::ostream* os) {
    *os << row.name;
}

class UnwritableFolderTest : public BadFileFixture,
                             public testing::WithParamInterface<FolderRow> {};

// The run log is reported once and left out; chat goes on; a join cannot be looked up, so it is
// refused, and the transcript says why.
TEST_P(UnwritableFolderTest, RunsWithoutRunLogAndReportsEveryJoin) {
    if (GetParam().needsPermissions && !permissionsHold()) {
        GTEST_SKIP() << "running as root: file permissions do not stop it";
    }
    const QString folder = GetParam().make(QDir(m_dir.path()));
    startIn(folder);
    EXPECT_EQ(loadBoxes, QStringList{QStringLiteral("Run Log")});

    EXPECT_EQ(send(QStringLiteral("Hello")), QStringList{});
    EXPECT_EQ(view.transcript, QStringLiteral("Hello\r\nnext\r\n"));
    EXPECT_EQ(send("StartByte" + annEntry()), QStringList{kRefusal});
    EXPECT_EQ(view.boxTitles(), QStringList{QStringLiteral("Error 04")});
    EXPECT_TRUE(view.transcript.contains(QStringLiteral("\r\nEntry.ZQV cannot be read: ")))
        << view.transcript.toStdString();
    EXPECT_EQ(server->roster().count(), 1);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnwritableFolderTest,
    testing::Values(
        // Root cannot make a folder where a file stands either.
        FolderRow{"PathIsAFile",
                  [](const QDir& dir) {
                      writeFile(dir.filePath(QStringLiteral("work")), QByteArray());
                      return dir.filePath(QStringLiteral("work"));
                  }},
        FolderRow{"Missing", [](const QDir& dir) { return dir.filePath(QStringLiteral("gone")); }},
        FolderRow{"ReadOnly",
                  [](const QDir& dir) {
                      dir.mkdir(QStringLiteral("work"));
                      const QString path = dir.filePath(QStringLiteral("work"));
                      QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
                      return path;
                  },
                  true}),
    RowName());

// --- The admission file ----------------------------------------------------------------------

enum class Reply { Server, Refusal };

struct AdmissionRow {
    const char* name;
    // Makes "Entry.ZQV" in the working folder.
    std::function<void(const QString& path)> make;
    Reply reply;
    QStringList boxes;
    bool needsPermissions = false;
};
void PrintTo(const AdmissionRow& row, std::ostream* os) {
    *os << row.name;
}

class BadAdmissionFileTest : public BadFileFixture,
                             public testing::WithParamInterface<AdmissionRow> {};

TEST_P(BadAdmissionFileTest, AJoinFromAnnIsAdmittedRefusedOrReported) {
    const AdmissionRow& row = GetParam();
    if (row.needsPermissions && !permissionsHold()) {
        GTEST_SKIP() << "running as root: file permissions do not stop it";
    }
    row.make(path(QStringLiteral("Entry.ZQV")));
    startIn(m_dir.path());
    const QStringList received = send("StartByte" + annEntry());

    switch (row.reply) {
        case Reply::Server:
            EXPECT_EQ(received, QStringList{"Server" + server->roster().at(0)});
            break;
        case Reply::Refusal:
            EXPECT_EQ(received, QStringList{kRefusal});
            break;
    }
    EXPECT_EQ(view.boxTitles(), row.boxes);
    EXPECT_EQ(server->roster().count(), row.reply == Reply::Server ? 2 : 1);
    // The server goes on: the chat line behind the join was shown.
    EXPECT_TRUE(view.transcript.endsWith(QStringLiteral("next\r\n")));
    QFile::setPermissions(path(QStringLiteral("Entry.ZQV")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadAdmissionFileTest,
    testing::Values(
        AdmissionRow{"IsAFolder",
                     [](const QString& path) { QDir().mkdir(path); },
                     Reply::Refusal,
                     {QStringLiteral("Error 04")}},
        AdmissionRow{"Unreadable",
                     [](const QString& path) {
                         writeFile(path, live(1, "127.0.0.2"));
                         QFile::setPermissions(path, QFile::WriteOwner);
                     },
                     Reply::Refusal,
                     {QStringLiteral("Error 04")},
                     true},
        // The missing bytes of a short last record read as zero.
        AdmissionRow{"LastRecordWithoutItsSeparator",
                     [](const QString& path) { writeFile(path, live(1, "127.0.0.2").left(17)); },
                     Reply::Server,
                     {}},
        AdmissionRow{"LastRecordCutInItsAddress",
                     [](const QString& path) {
                         writeFile(path, live(1, "127.0.0.3") + live(2, "127.0.0.2").left(10));
                     },
                     Reply::Refusal,
                     {}},
        AdmissionRow{"OneByteBehindTheRecords",
                     [](const QString& path) { writeFile(path, live(1, "127.0.0.3") + "\x01"); },
                     Reply::Refusal,
                     {}},
        AdmissionRow{"FullWithoutTheAddress",
                     [](const QString& path) { writeFile(path, fullFile(false)); },
                     Reply::Refusal,
                     {QStringLiteral("Caution")}},
        AdmissionRow{"FullWithTheAddressLast",
                     [](const QString& path) { writeFile(path, fullFile(true)); },
                     Reply::Server,
                     {}},
        // Records behind the 998th are never looked at.
        AdmissionRow{
            "LongerThan998Records",
            [](const QString& path) { writeFile(path, fullFile(false) + live(999, "127.0.0.2")); },
            Reply::Refusal,
            {QStringLiteral("Caution")}}),
    RowName());

// --- The run counter ---------------------------------------------------------------------------

struct CounterRow {
    const char* name;
    QByteArray counter;
    qint16 run;
    QByteArray counterAfter;
};
void PrintTo(const CounterRow& row, std::ostream* os) {
    *os << row.name;
}

class RunCounterLengthTest : public BadFileFixture,
                             public testing::WithParamInterface<CounterRow> {};

TEST_P(RunCounterLengthTest, GivesTheRunItsNumberAndItsLog) {
    const CounterRow& row = GetParam();
    writeFile(path(QStringLiteral("Log.ZQV")), row.counter);
    startIn(m_dir.path());
    EXPECT_EQ(loadBoxes, QStringList{});
    EXPECT_EQ(server->runLog().runNumber(), row.run);
    send(QStringLiteral("Hello"));
    server->runLog().closeRunLog();

    EXPECT_EQ(readFile(path(QStringLiteral("Log.ZQV"))), row.counterAfter);
    const QByteArray log = readFile(path(QStringLiteral("Log%1.Log").arg(row.run)));
    EXPECT_TRUE(log.startsWith("1 ")) << log.toStdString();
    EXPECT_TRUE(log.endsWith(" next\r\n")) << log.toStdString();
    EXPECT_EQ(log.count("\r\n"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunCounterLengthTest,
    testing::Values(CounterRow{"Empty", QByteArray(), 1, QByteArray("\x01\x00", 2)},
                    // The missing high byte reads as zero.
                    CounterRow{"OneByte", QByteArray("\x07"), 8, QByteArray("\x08\x00", 2)},
                    CounterRow{"FiveBytes", QByteArray("\x29\x00\xAA\xBB\xCC", 5), 42,
                               QByteArray("\x2A\x00\xAA\xBB\xCC", 5)}),
    RowName());

TEST_F(BadFileFixture, ARunCounterThatIsAFolderLeavesTheRunWithoutLog) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Log.ZQV")));
    startIn(m_dir.path());
    EXPECT_EQ(loadBoxes, QStringList{QStringLiteral("Run Log")});
    send(QStringLiteral("Hello"));
    EXPECT_EQ(view.transcript, QStringLiteral("Hello\r\nnext\r\n"));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.Log")}), QStringList{});
}

}  // namespace
