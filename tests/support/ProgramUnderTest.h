#pragma once

#include "EventLoop.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

// A built program run by a test: its standard output gathered as it comes and read in order,
// its standard error passed through, and the program killed should the test end before it.
class ProgramUnderTest {
public:
    ProgramUnderTest() {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&process, &QProcess::readyReadStandardOutput,
                         [this] { output += process.readAllStandardOutput(); });
    }
    ~ProgramUnderTest() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // Waits until `text` is in the output behind everything expected before.
    bool expect(const QString& text, int timeoutMs = 20000) {
        const QByteArray wanted = text.toUtf8();
        qsizetype at = -1;
        waitUntil(
            [&] {
                at = output.indexOf(wanted, m_seen);
                return at >= 0 || process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        if (at < 0) {
            ADD_FAILURE() << "missing: " << text.toStdString() << "\nafter:\n"
                          << output.mid(m_seen).toStdString();
            return false;
        }
        m_seen = at + wanted.size();
        return true;
    }

    // The input ends; true when the program then ends with exit code 0.
    bool endsCleanly(int timeoutMs = 20000) {
        process.closeWriteChannel();
        return waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs) &&
               process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    pid_t pid() const { return pid_t(process.processId()); }

    QProcess process;
    QByteArray output;

private:
    qsizetype m_seen = 0;
};
