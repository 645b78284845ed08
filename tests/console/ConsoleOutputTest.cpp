#include "EventLoop.h"
#include "FileBytes.h"
#include "QtPrinters.h"
#include "console/ConsoleOutput.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A numbered line of output, long enough that a few hundred fill a pipe.
QByteArray numberedLine(int n) {
    return "line " + QByteArray::number(n).rightJustified(6, '0') + ' ' + QByteArray(100, 'x') +
           '\n';
}

// Standard output on a pipe whose reader the test plays: it may read, or not.
class ConsoleOutputPipe : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::pipe2(m_pipe, O_CLOEXEC), 0); }
    void TearDown() override {
        m_output.reset();
        closeReader();
        ::close(m_pipe[1]);
    }

    void create() { m_output = std::make_unique<ConsoleOutput>(m_pipe[1]); }

    // Reads what the pipe holds now.
    QByteArray readAvailable() {
        const int flags = ::fcntl(m_pipe[0], F_GETFL);
        ::fcntl(m_pipe[0], F_SETFL, flags | O_NONBLOCK);
        QByteArray bytes;
        char buffer[65536];
        ssize_t count;
        while ((count = ::read(m_pipe[0], buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, count);
        }
        ::fcntl(m_pipe[0], F_SETFL, flags);
        return bytes;
    }

    void closeReader() {
        if (m_pipe[0] >= 0) {
            ::close(m_pipe[0]);
            m_pipe[0] = -1;
        }
    }

    int m_pipe[2] = {-1, -1};
    std::unique_ptr<ConsoleOutput> m_output;
};

// Nobody reads: every write returns at once, the writes that do not fit are dropped whole, and
// once the reader catches up the rest goes out, followed by the count of what was dropped.
TEST_F(ConsoleOutputPipe, AReaderThatStopsCostsLinesNeverTheCaller) {
    create();
    constexpr int kLines = 6000;  // far more than the pipe and the buffer hold together
    for (int n = 0; n < kLines; ++n) {
        ASSERT_EQ(m_output->write(numberedLine(n)), numberedLine(n).size());
    }
    const qint64 dropped = m_output->droppedLines();
    EXPECT_GT(dropped, 0);

    QByteArray received;
    ASSERT_TRUE(waitUntil([&] {
        received += readAvailable();
        return received.endsWith(" took no more .\n");
    }));
    QList<QByteArray> lines = received.split('\n');
    lines.removeLast();
    EXPECT_EQ(lines.takeLast(), "-- " + QByteArray::number(dropped) +
                                    " lines of output were dropped: the terminal or pipe took no "
                                    "more .");
    // Whole lines, in order, the first ones all there: only the tail is dropped.
    EXPECT_EQ(lines.size() + dropped, kLines);
    for (int n = 0; n < lines.size(); ++n) {
        ASSERT_EQ(lines[n] + '\n', numberedLine(n)) << "line " << n;
    }

    // Room again: written as before, nothing more to tell.
    m_output->write(numberedLine(kLines));
    EXPECT_EQ(readAvailable(), numberedLine(kLines));
    EXPECT_EQ(m_output->droppedLines(), 0);
}

// The reader has gone: writes are taken and forgotten, no SIGPIPE ends the program.
TEST_F(ConsoleOutputPipe, AReaderThatIsGoneIsForgotten) {
    const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
    create();
    closeReader();
    EXPECT_EQ(m_output->write("nobody reads this\n"), 18);
    EXPECT_EQ(m_output->write("nor this\n"), 9);
    m_output->close();
    std::signal(SIGPIPE, oldHandler);
}

// What waits at the end is given its last chance to go out.
TEST_F(ConsoleOutputPipe, WhatWaitsAtTheEndGoesOutWhenTheReaderTakesIt) {
    create();
    QByteArray written;
    for (int n = 0; n < 1000; ++n) {
        written += numberedLine(n);
        m_output->write(numberedLine(n));
    }
    ASSERT_EQ(m_output->droppedLines(), 0);
    QByteArray received = readAvailable();
    m_output->close();
    received += readAvailable();
    EXPECT_EQ(received, written);
}

// The descriptor the program shares with its input and its shell keeps its flags.
TEST_F(ConsoleOutputPipe, TheSharedDescriptorStaysBlocking) {
    create();
    EXPECT_FALSE(::fcntl(m_pipe[1], F_GETFL) & O_NONBLOCK);
}

TEST(ConsoleOutputFile, AFileTakesEveryLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out");
    const int fd = ::open(qPrintable(path), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    QByteArray written;
    {
        ConsoleOutput output(fd);
        for (int n = 0; n < 6000; ++n) {
            written += numberedLine(n);
            output.write(numberedLine(n));
        }
        EXPECT_EQ(output.droppedLines(), 0);
    }
    ::close(fd);
    EXPECT_EQ(readFile(path), written);
}

}  // namespace
