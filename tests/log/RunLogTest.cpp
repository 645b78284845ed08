#include "log/RunLog.h"

#include "EventLoop.h"
#include "FakeServerView.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "TimeLocale.h"
#include "log/RunLogState.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <latch>
#include <optional>
#include <set>
#include <thread>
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
    qint64 fileSize() const { return QFileInfo(path("Log1.Log")).size(); }

    // Sets the event text as the callers do, then logs it.
    void log(const QString& text) {
        state.pendingLogText = text;
        runLog.writeLogLine();
    }

    QTemporaryDir dir;
    TimeLocale timeLocale{"C"};
    RunLogState state;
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

    // Gathered while the handling goes on, written at the event loop's next turn.
    EXPECT_EQ(readFile(path("Log1.Log")), QByteArray());
    ASSERT_TRUE(waitUntil([&] { return !readFile(path("Log1.Log")).isEmpty(); }));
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

// Ways the working directory can refuse the counter file, root or not.
struct UnusableRow {
    const char* name;
    void (*prepare)(const QString& temporary);
    const char* directory;  // within the temporary folder
    int error;              // the system's reason the box must give
    bool diskFull = false;
    const char* reason = nullptr;  // the reason, where it is not the system's
};

class UnusableCounterTest : public testing::TestWithParam<UnusableRow> {};

TEST_P(UnusableCounterTest, TellsOnceAndRunsOnWithoutALog) {
    const UnusableRow& row = GetParam();
    QTemporaryDir temporary;
    row.prepare(temporary.path());
    const QDir directory(temporary.filePath(QString::fromLatin1(row.directory)));
    RunLogState state;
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
    const QString reason = row.reason ? QString::fromLatin1(row.reason) : systemReason(row.error);
    EXPECT_TRUE(view.boxes[0].text.contains(reason)) << view.boxes[0].text.toStdString();
    EXPECT_EQ(state.logLineNumber, 2);
    EXPECT_FALSE(QFile::exists(directory.filePath("Log1.Log")));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnusableCounterTest,
    testing::Values(
        UnusableRow{"ParentIsAFile",
                    [](const QString& temporary) { writeFile(temporary + "/plain", "x"); },
                    "plain/work", ENOTDIR},
        UnusableRow{"CounterIsADirectory",
                    [](const QString& temporary) { QDir(temporary).mkdir("Log.ZQV"); }, ".",
                    EISDIR},
        UnusableRow{"DiskFull", [](const QString&) {}, ".", EFBIG, true},
        // Opening a FIFO for reading and writing never waits; it is refused.
        UnusableRow{"CounterIsAFifo",
                    [](const QString& temporary) {
                        ASSERT_EQ(mkfifo(qPrintable(temporary + "/Log.ZQV"), 0644), 0);
                    },
                    ".", 0, false, "it is a FIFO, not a file"},
        // Creating the counter through the link would make a file elsewhere.
        UnusableRow{"CounterIsADanglingLink",
                    [](const QString& temporary) {
                        ASSERT_EQ(symlink("elsewhere", qPrintable(temporary + "/Log.ZQV")), 0);
                    },
                    ".", 0, false, "it is a symbolic link"}),
    RowName());

// A link named Log.ZQV is refused, and the file it points to is left as it is.
TEST_F(RunLogFixture, LinkedCounterLeavesItsTargetAlone) {
    writeFile(path("target"), QByteArray::fromHex("2900"));
    ASSERT_EQ(symlink(qPrintable(path("target")), qPrintable(path("Log.ZQV"))), 0);

    runLog.openRunLog();
    log(QStringLiteral("text"));
    runLog.closeRunLog();

    ASSERT_EQ(view.boxTitles(), QStringList{QStringLiteral("Run Log")});
    EXPECT_TRUE(view.boxes[0].text.contains(QStringLiteral("it is a symbolic link")))
        << view.boxes[0].text.toStdString();
    EXPECT_EQ(readFile(path("target")), QByteArray::fromHex("2900"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Log.ZQV", "target"}));
}

// Programs started together in one folder: each takes a run number of its own, none is refused.
TEST(RunLogTogether, TwelveRunsOpenedAtOnceEachGetTheirOwnRun) {
    constexpr int kRuns = 12;
    QTemporaryDir dir;
    std::vector<qint16> numbers(kRuns);
    std::vector<int> boxes(kRuns);
    std::latch ready(kRuns);
    std::vector<std::thread> runs;
    for (int i = 0; i < kRuns; ++i) {
        runs.emplace_back([&, i] {
            RunLogState state;
            FakeServerView view;
            RunLog runLog(state, view, QDir(dir.path()), [] { return kEvening; });
            ready.arrive_and_wait();
            runLog.openRunLog();
            numbers[i] = runLog.runNumber();
            boxes[i] = int(view.boxes.size());
            runLog.closeRunLog();
        });
    }
    for (std::thread& run : runs) {
        run.join();
    }

    EXPECT_EQ(boxes, std::vector<int>(kRuns, 0));
    const std::set<qint16> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), size_t(kRuns));
    EXPECT_EQ(*distinct.begin(), 1);
    EXPECT_EQ(*distinct.rbegin(), kRuns);
    EXPECT_EQ(readFile(dir.filePath("Log.ZQV")), QByteArray::fromHex("0c00"));
}

TEST_F(RunLogFixture, GatheredLinesAreWrittenAtClose) {
    runLog.openRunLog();
    log(QStringLiteral("last words"));
    runLog.closeRunLog();
    EXPECT_EQ(readFile(path("Log1.Log")), "1 " + kEveningStamp + " last words\r\n");
}

TEST_F(RunLogFixture, GatheredLinesAreWrittenWhenTheLogGoesAway) {
    {
        RunLog ending(state, view, directory(), [this] { return now; });
        ending.openRunLog();
        state.pendingLogText = QStringLiteral("last words");
        ending.writeLogLine();
    }
    EXPECT_EQ(readFile(path("Log1.Log")), "1 " + kEveningStamp + " last words\r\n");
}

// A flood that never lets the event loop turn is written batch by batch: the memory the
// gathered lines take stays bounded, and every batch ends at a line's end.
TEST_F(RunLogFixture, AFullBatchIsWrittenAtOnce) {
    runLog.openRunLog();
    const QString text(200, QLatin1Char('x'));
    for (qint64 i = 0; i < 2 * LineWriter::kBatchLimit / text.size() && fileSize() == 0; ++i) {
        log(text);
    }
    const QByteArray written = readFile(path("Log1.Log"));
    EXPECT_GE(written.size(), LineWriter::kBatchLimit);
    EXPECT_TRUE(written.endsWith(text.toLatin1() + "\r\n"));
    runLog.closeRunLog();
    EXPECT_EQ(readFile(path("Log1.Log")).count("\r\n"), state.logLineNumber);
}

// A disk that fills up in the middle of a batch: the torn line is taken off again, the failure
// told once, the lost lines counted; once there is room again, writing goes on by itself and a
// line of its own gives the count.
struct FullDiskRow {
    const char* name;
    qint64 room;  // bytes the disk takes
    std::vector<const char*> texts;
    const char* kept;  // what is in the log after the failed batch
    int lost;
};

class FullDiskTest : public RunLogFixture, public testing::WithParamInterface<FullDiskRow> {};

TEST_P(FullDiskTest, WholeLinesOnlyAndWritingResumes) {
    const FullDiskRow& row = GetParam();
    runLog.openRunLog();
    {
        const FileSizeLimit full(rlim_t(row.room));
        for (const char* text : row.texts) {
            log(QString::fromLatin1(text));
        }
        runLog.flush();
        ASSERT_EQ(view.boxTitles(), QStringList{QStringLiteral("Run Log")});
        // A failing write must not hold up the handling of arrivals.
        EXPECT_TRUE(view.boxes[0].notice);
        EXPECT_TRUE(view.boxes[0].text.contains(path("Log1.Log")))
            << view.boxes[0].text.toStdString();
        EXPECT_TRUE(view.boxes[0].text.contains(systemReason(EFBIG)))
            << view.boxes[0].text.toStdString();
        EXPECT_EQ(readFile(path("Log1.Log")), QByteArray(row.kept));

        // Still full: counted, not told again.
        log(QStringLiteral("still full"));
        runLog.flush();
        EXPECT_EQ(view.boxes.size(), 1u);
    }
    const qint64 next = state.logLineNumber + 1;
    log(QStringLiteral("room again"));
    runLog.flush();
    EXPECT_EQ(readFile(path("Log1.Log")),
              QByteArray(row.kept) + QByteArray::number(next) + " " + kEveningStamp +
                  " room again\r\n" + QByteArray::number(next + 1) + " " + kEveningStamp +
                  " Run Log: " + QByteArray::number(row.lost + 1) +
                  " of the lines before this one could not be written .\r\n");
    EXPECT_EQ(view.boxes.size(), 1u);
    runLog.closeRunLog();
}

// Nothing more comes to be logged after the disk has room again: the count still gets in, by
// itself, and takes the next number.
TEST_F(RunLogFixture, TheCountGetsInWhenNothingElseComes) {
    runLog.openRunLog();
    {
        const FileSizeLimit full(0);
        log(QStringLiteral("lost"));
        runLog.flush();
        ASSERT_EQ(view.boxTitles(), QStringList{QStringLiteral("Run Log")});
    }
    const QByteArray counted =
        "2 " + kEveningStamp +
        " Run Log: 1 of the lines before this one could not be written .\r\n";
    EXPECT_TRUE(waitUntil([&] { return readFile(path("Log1.Log")) == counted; }));
    EXPECT_EQ(state.logLineNumber, 2);
    runLog.closeRunLog();
    EXPECT_EQ(readFile(path("Log1.Log")), counted);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FullDiskTest,
    testing::Values(
        FullDiskRow{"NothingFits", 10, {"this line does not fit", "nor this"}, "", 2},
        FullDiskRow{
            "SecondLineTorn", 35, {"first", "second is torn"}, "1 12/21/26 23:37:24 first\r\n", 1},
        // A text with line breaks is one line of the log: all of it or nothing.
        FullDiskRow{"TextWithBreaksTornInItsSecondPart",
                    50,
                    {"first", "Hello\r\nWorld, and more"},
                    "1 12/21/26 23:37:24 first\r\n",
                    1}),
    RowName());

}  // namespace
