// The admission file's faults whose outcome depends on who runs the program, each as root and as
// an ordinary user: a dangling link or a FIFO in its place, a file the service user cannot read,
// a file made by root for a service, a data folder that cannot be entered. Each case runs the
// real program in a folder of its own, in a network namespace where the server is 127.0.0.1.

#include "AdmissionRecordBytes.h"
#include "AsUser.h"
#include "FileBytes.h"
#include "ProgramUnderTest.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "UdpClient.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Who = AsUser::Who;

constexpr quint16 kPort = 5000;
const QString kRefusal = QStringLiteral("\u00D7\u00D7\u00D7You Were Refused Conection .");

const QString kBinary = QStringLiteral(TAVRIK_SERVER_BINARY);

// A folder of the test's own that the user of the row may work in.
class UserFaultsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        AsUser::giveToOrdinaryUser(m_dir.path());
    }

    QString path(const QString& name = QStringLiteral("Entry.ZQV")) const {
        return QDir(m_dir.path()).filePath(name);
    }
    QStringList names() const {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }

    // The console server as `who`, started in the folder, listening once this returns.
    void startConsole(Who who) {
        m_program.process.setWorkingDirectory(m_dir.path());
        AsUser::start(m_program.process, who, kBinary,
                      {QStringLiteral("--console"), QStringLiteral("--handle"),
                       QStringLiteral("Bob"), QStringLiteral("--port"), QString::number(kPort)});
        ASSERT_TRUE(m_program.expect(QStringLiteral("This Server Starts .\n")));
    }

    // A subcommand as `who`, run to its end within the time; its status.
    int runSubcommand(Who who, const QStringList& arguments, std::function<void()> inChild = {}) {
        QProcess process;
        if (inChild) {
            process.setChildProcessModifier(std::move(inChild));
        }
        AsUser::start(process, who, kBinary, arguments);
        EXPECT_TRUE(process.waitForFinished(20000)) << "it hangs";
        m_err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir m_dir;
    ProgramUnderTest m_program;
    QString m_err;
};

struct TakenNameRow {
    std::string name;
    Who who;
    void (*take)(const QString& path);
    QString reason;
};

void PrintTo(const TakenNameRow& row, std::ostream* os) {
    *os << row.name;
}

void danglingLink(const QString& path) {
    ASSERT_EQ(::symlink("target", qPrintable(path)), 0);
}
void readOnlyFifo(const QString& path) {
    ASSERT_EQ(::mkfifo(qPrintable(path), 0444), 0);
}

const QString kLink = QStringLiteral("it is a symbolic link");
const QString kFifo = QStringLiteral("it is a FIFO, not a file");

class TakenAdmissionFile : public UserFaultsTest, public testing::WithParamInterface<TakenNameRow> {
protected:
    void SetUp() override {
        UserFaultsTest::SetUp();
        if (const QString why = AsUser::unavailable(GetParam().who); !why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
        GetParam().take(path());
        m_before = names();
    }

    QStringList m_before;
};

// Refused at once with its reason; nothing is created through the link, nothing waits for the
// FIFO's other end.
TEST_P(TakenAdmissionFile, AdmitIsRefusedAtOnceWithItsReason) {
    EXPECT_EQ(runSubcommand(GetParam().who, {QStringLiteral("admit"), QStringLiteral("10.0.0.1"),
                                             QStringLiteral("--data-dir"), m_dir.path()}),
              1);
    EXPECT_TRUE(m_err.contains(QStringLiteral("[DataBase] ") + GetParam().reason))
        << m_err.toStdString();
    EXPECT_EQ(names(), m_before);
}

// The console server says why and runs on: later chat is shown and the end comes as asked.
TEST_P(TakenAdmissionFile, ConsoleEntryIsRefusedAtOnceAndTheServerRunsOn) {
    startConsole(GetParam().who);
    m_program.process.write("/entry 127.0.0.3\n");
    EXPECT_TRUE(m_program.expect(QStringLiteral("[DataBase] ") + GetParam().reason + '\n'));
    UdpClient ann(QStringLiteral("127.0.0.2"));
    ann.send(QStringLiteral("still handled"), kPort);
    EXPECT_TRUE(m_program.expect(QStringLiteral("still handled\n")));
    EXPECT_TRUE(m_program.endsCleanly());
    const QStringList logs{QStringLiteral("Log.ZQV"), QStringLiteral("Log1.Log")};
    EXPECT_EQ(names(), m_before + logs);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TakenAdmissionFile,
    testing::Values(TakenNameRow{"DanglingLinkAsRoot", Who::Root, danglingLink, kLink},
                    TakenNameRow{"DanglingLinkAsUser", Who::Ordinary, danglingLink, kLink},
                    TakenNameRow{"ReadOnlyFifoAsRoot", Who::Root, readOnlyFifo, kFifo},
                    TakenNameRow{"ReadOnlyFifoAsUser", Who::Ordinary, readOnlyFifo, kFifo}),
    RowName());

// An administrator (root, umask 027) admits a client into the service's folder: the file is the
// service's and readable, so the service, an ordinary user, admits the client.
TEST_F(UserFaultsTest, AListMadeByRootWithATightUmaskIsTheServicesAndReadable) {
    for (const Who who : {Who::Root, Who::Ordinary}) {
        if (const QString why = AsUser::unavailable(who); !why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
    }
    ASSERT_EQ(runSubcommand(Who::Root,
                            {QStringLiteral("admit"), QStringLiteral("127.0.0.2"),
                             QStringLiteral("--data-dir"), m_dir.path()},
                            [] { ::umask(027); }),
              0)
        << m_err.toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(qPrintable(path()), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644);
    EXPECT_EQ(status.st_uid, AsUser::kNobody);
    EXPECT_EQ(status.st_gid, AsUser::kNobody);

    startConsole(Who::Ordinary);
    UdpClient ann(QStringLiteral("127.0.0.2"));
    ann.send(QStringLiteral("StartByte") + ann.entry(QStringLiteral("Ann")), kPort);
    ASSERT_TRUE(ann.waitFor(1));
    EXPECT_TRUE(ann.received().first().startsWith(QStringLiteral("ServerBob/")));
    EXPECT_TRUE(
        m_program.expect(QStringLiteral("-- Ann Accessed This Server .  UserIP = 127.0.0.2")));
    EXPECT_TRUE(m_program.endsCleanly());
}

// A list the service cannot read: every join is refused (so no client waits for an answer), and
// the cause is told once, in the output and in the run log.
TEST_F(UserFaultsTest, AListTheServiceCannotReadRefusesAndTellsWhyOnce) {
    if (::geteuid() == 0 && !AsUser::unavailable(Who::Ordinary).isEmpty()) {
        GTEST_SKIP() << AsUser::unavailable(Who::Ordinary).toStdString();
    }
    writeFile(path(), AdmissionRecordBytes::live(1, "127.0.0.2"));
    ASSERT_EQ(::chmod(qPrintable(path()), 0200), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(qPrintable(path()), 0, 0), 0);
    }
    startConsole(Who::Ordinary);
    UdpClient ann(QStringLiteral("127.0.0.2"));
    for (int i = 1; i <= 2; ++i) {
        ann.send(QStringLiteral("StartByte") + ann.entry(QStringLiteral("Ann")), kPort);
        ASSERT_TRUE(ann.waitFor(i));
        EXPECT_EQ(ann.received().last(), kRefusal);
    }
    EXPECT_TRUE(
        m_program.expect(QStringLiteral("-- Anybody Accessed This Server .  Handle Name = Ann")));
    EXPECT_TRUE(m_program.endsCleanly());
    const QString note = QStringLiteral("Entry.ZQV cannot be read: Permission denied .");
    EXPECT_EQ(m_program.output.count(note.toUtf8() + '\n'), 1) << m_program.output.toStdString();
    EXPECT_EQ(readFile(path(QStringLiteral("Log1.Log"))).count(note.toUtf8() + "\r\n"), 1);
    EXPECT_TRUE(m_program.output.contains("[Error 04] Error Appeared ."));
}

// The state folder of a service lies under a parent only its owner may enter: an ordinary user is
// told so, not that there is no folder.
TEST_F(UserFaultsTest, AFolderThatCannotBeEnteredSaysSo) {
    if (::geteuid() == 0 && !AsUser::unavailable(Who::Ordinary).isEmpty()) {
        GTEST_SKIP() << AsUser::unavailable(Who::Ordinary).toStdString();
    }
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("private/state")));
    const QString state = path(QStringLiteral("private/state"));
    // Root keeps the parent; a user who owns it locks itself out.
    ASSERT_EQ(::chmod(qPrintable(path(QStringLiteral("private"))), ::geteuid() == 0 ? 0700 : 0), 0);
    for (const QString& command : {QStringLiteral("entries"), QStringLiteral("log")}) {
        EXPECT_EQ(runSubcommand(Who::Ordinary, {command, QStringLiteral("--data-dir"), state}), 1);
        EXPECT_EQ(m_err,
                  QStringLiteral("tavrik-server: cannot enter %1: Permission denied\n").arg(state));
    }
    EXPECT_EQ(runSubcommand(Who::Ordinary, {QStringLiteral("entries"), QStringLiteral("--data-dir"),
                                            path(QStringLiteral("missing"))}),
              1);
    EXPECT_EQ(
        m_err,
        QStringLiteral("tavrik-server: no data folder %1\n").arg(path(QStringLiteral("missing"))));
    ::chmod(qPrintable(path(QStringLiteral("private"))), 0700);
}

}  // namespace
