#include "log/RunLog.h"

#include "FakeServerView.h"
#include "FileBytes.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "TimeLocale.h"
#include "core/ServerState.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const QDateTime kEvening(QDate(2026, 12, 21), QTime(23, 37, 24));
const QByteArray kEveningStamp = "12/21/26 23:37:24";
const QByteArray kAdmitted = "Ann Accessed This Server .  UserIP = 192.168.0.7 / UserPort = 5001";

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

class RunLogFixture : public testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QDir directory() const { return QDir(dir.path()); }

    // Sets the event text as the callers do, then logs it.
    void log(const QString& text) {
        state.pendingLogText = text;
        runLog.writeLogLine();
    }

    QTemporaryDir dir;
    TimeLocale timeLocale{"C"};
    ServerState state;
    FakeServerView view;
    QDateTime now = kEvening;
    RunLog runLog{state, view, directory(), [this] { return now; }};
};

struct CounterRow {
    const char* name;
    const char* counterHex;  // nullptr: no "Log.ZQV"
    std::vector<const char*> earlierLogs;
    qint16 runNumber;
    const char* counterHexAfter;
    const char* logFileName;
};

class RunCounterTest : public RunLogFixture, public testing::WithParamInterface<CounterRow> {};

TEST_P(RunCounterTest, RaisesTheCounterAndCreatesAFreshLog) {
    const CounterRow& row = GetParam();
    if (row.counterHex != nullptr) {
        writeFile(path("Log.ZQV"), QByteArray::fromHex(row.counterHex));
    }
    const QByteArray earlier = "1 12/20/26 10:00:00 an earlier run\r\n";
    for (const char* name : row.earlierLogs) {
        writeFile(path(name), earlier);
    }

    runLog.openRunLog();

    EXPECT_EQ(runLog.runNumber(), row.runNumber);
    EXPECT_EQ(runLog.logFileName(), QString::fromLatin1(row.logFileName));
    EXPECT_EQ(readFile(path("Log.ZQV")), QByteArray::fromHex(row.counterHexAfter));
    EXPECT_EQ(readFile(path(row.logFileName)), QByteArray());
    for (const char* name : row.earlierLogs) {
        EXPECT_EQ(readFile(path(name)), earlier) << name;
    }
    EXPECT_TRUE(view.boxes.empty());
    runLog.closeRunLog();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunCounterTest,
    testing::Values(
        CounterRow{"NoCounterFile", nullptr, {}, 1, "0100", "Log1.Log"},
        CounterRow{"EmptyCounterFile", "", {}, 1, "0100", "Log1.Log"},
        // A lone byte is the low byte; the missing high byte reads as zero.
        CounterRow{"OneByteCounterFile", "29", {}, 42, "2a00", "Log42.Log"},
        CounterRow{"FortyOne", "2900", {}, 42, "2a00", "Log42.Log"},
        CounterRow{"BytesBehindKept", "2900aabbcc", {}, 42, "2a00aabbcc", "Log42.Log"},
        CounterRow{"Negative", "fbff", {}, -4, "fcff", "Log-4.Log"},
        CounterRow{"GoesOnAtOneAfterLimit", "ff7f", {}, 1, "0100", "Log1.Log"},
        CounterRow{"ExistingLogSkipped", "2900", {"Log42.Log"}, 43, "2b00", "Log43.Log"},
        CounterRow{
            "CounterDeletedKeepsOldLogs", nullptr, {"Log1.Log", "Log2.Log"}, 3, "0300", "Log3.Log"},
        CounterRow{"LimitSkippedToOne", "fe7f", {"Log32767.Log"}, 1, "0100", "Log1.Log"},
        CounterRow{"WrapSkipsExisting", "ff7f", {"Log1.Log"}, 2, "0200", "Log2.Log"}),
    RowName());

TEST_F(RunLogFixture, WritesNumberedStampedLinesInCp932) {
    runLog.openRunLog();
    log(QString::fromLatin1(kAdmitted));
    log(QStringLiteral("From Host >> ") + QString::fromUtf8("日本"));
    now = QDateTime(QDate(2026, 12, 22), QTime(0, 0, 0));
    log(QStringLiteral("at midnight"));

    // Read while the run goes on: each line is on disk as soon as it is written.
    EXPECT_EQ(readFile(path("Log1.Log")), "1 " + kEveningStamp + " " + kAdmitted + "\r\n" + "2 " +
                                              kEveningStamp + " From Host >> \x93\xfa\x96\x7b\r\n" +
                                              "3 12/22/26 at midnight\r\n");
    EXPECT_EQ(state.pendingLogText, QStringLiteral("at midnight"));
    EXPECT_EQ(state.logLineNumber, 3);
    runLog.closeRunLog();
}

TEST_F(RunLogFixture, TextWithLineBreaksRunsOverSeveralLines) {
    runLog.openRunLog();
    log(QStringLiteral("Hello\r\nWorld"));
    runLog.closeRunLog();
    EXPECT_EQ(readFile(path("Log1.Log")), "1 " + kEveningStamp + " Hello\r\nWorld\r\n");
}

TEST_F(RunLogFixture, LineNumbersGoOnPastSixteenBits) {
    runLog.openRunLog();
    state.logLineNumber = 32767;
    log(QStringLiteral("a"));
    log(QStringLiteral("b"));
    runLog.closeRunLog();
    EXPECT_EQ(readFile(path("Log1.Log")),
              "32768 " + kEveningStamp + " a\r\n32769 " + kEveningStamp + " b\r\n");
}

TEST_F(RunLogFixture, RunThatLogsNothingLeavesAnEmptyLog) {
    runLog.openRunLog();
    runLog.closeRunLog();
    EXPECT_EQ(readFile(path("Log1.Log")), QByteArray());
    EXPECT_EQ(readFile(path("Log.ZQV")), QByteArray::fromHex("0100"));
}

// Limits the size of files this process writes, as a full disk would, for one scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int);
};

// Ways the working directory can refuse the counter file, root or not.
struct UnusableRow {
    const char* name;
    void (*prepare)(const QString& temporary);
    const char* directory;  // within the temporary folder
    int error;              // the system's reason the box must give
    bool diskFull = false;
};

class UnusableCounterTest : public testing::TestWithParam<UnusableRow> {};

TEST_P(UnusableCounterTest, TellsOnceAndRunsOnWithoutALog) {
    const UnusableRow& row = GetParam();
    QTemporaryDir temporary;
    row.prepare(temporary.path());
    const QDir directory(temporary.filePath(QString::fromLatin1(row.directory)));
    ServerState state;
    FakeServerView view;
    RunLog runLog(state, view, directory, [] { return kEvening; });
    // The box is modal: events that log meanwhile must find the log already given up.
    view.onBox = [&](const FakeServerView::Box&) { runLog.writeLogLine(); };

    {
        std::optional<FileSizeLimit> limit;
        if (row.diskFull) {
            limit.emplace(0);
        }
        runLog.openRunLog();
        state.pendingLogText = QStringLiteral("text");
        runLog.writeLogLine();
        runLog.closeRunLog();
    }

    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].title, QStringLiteral("Run Log"));
    EXPECT_TRUE(view.boxes[0].text.contains(directory.absoluteFilePath("Log.ZQV")))
        << view.boxes[0].text.toStdString();
    EXPECT_TRUE(
        view.boxes[0].text.endsWith(QStringLiteral("\r\nThe server runs on without a run log.")));
    EXPECT_TRUE(view.boxes[0].text.contains(systemReason(row.error)));
    EXPECT_EQ(state.logLineNumber, 2);
    EXPECT_FALSE(QFile::exists(directory.filePath("Log1.Log")));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnusableCounterTest,
    testing::Values(UnusableRow{"ParentIsAFile",
                                [](const QString& temporary) {
                                    writeFile(temporary + "/plain", "x");
                                },
                                "plain/work", ENOTDIR},
                    UnusableRow{"CounterIsADirectory",
                                [](const QString& temporary) { QDir(temporary).mkdir("Log.ZQV"); },
                                ".", EISDIR},
                    UnusableRow{"DiskFull", [](const QString&) {}, ".", EFBIG, true}),
    RowName());

TEST_F(RunLogFixture, FailedLineIsToldOnceAndLoggingStops) {
    runLog.openRunLog();
    {
        const FileSizeLimit full(10);
        log(QStringLiteral("this line does not fit"));
        log(QStringLiteral("nor does this one"));
    }
    log(QStringLiteral("the log was given up"));
    runLog.closeRunLog();

    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_TRUE(view.boxes[0].text.contains(path("Log1.Log"))) << view.boxes[0].text.toStdString();
    EXPECT_TRUE(view.boxes[0].text.contains(systemReason(EFBIG)))
        << view.boxes[0].text.toStdString();
    EXPECT_EQ(readFile(path("Log1.Log")), QByteArray("1 12/21/26"));
    EXPECT_EQ(state.logLineNumber, 3);
}

}  // namespace
