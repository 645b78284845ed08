#pragma once

#include "EventLoop.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>

// A built program, driven through its standard input; its output and error output are read as
// one, in order, and expected piece after piece.
class RunningProgram {
public:
    // Enough for a loaded machine; a program that does its work is far quicker.
    static constexpr int kWaitMs = 20000;

    RunningProgram() {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_output += m_process.readAllStandardOutput(); });
    }
    ~RunningProgram() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool start(const QString& program, const QStringList& arguments, const QString& directory) {
        m_process.setWorkingDirectory(directory);
        m_process.start(program, arguments);
        return m_process.waitForStarted();
    }

    void type(const QString& line) { m_process.write((line + '\n').toUtf8()); }
    void closeInput() { m_process.closeWriteChannel(); }
    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }

    // Waits until `text` appears behind everything expected before; the text found.
    bool expect(const QString& text) {
        const QByteArray wanted = text.toUtf8();
        qsizetype at = -1;
        waitUntil(
            [&] {
                at = m_output.indexOf(wanted, m_seen);
                return at >= 0 || m_process.state() == QProcess::NotRunning;
            },
            kWaitMs);
        if (at < 0) {
            // The last output may have come with the end.
            m_output += m_process.readAllStandardOutput();
            at = m_output.indexOf(wanted, m_seen);
        }
        if (at < 0) {
            ADD_FAILURE() << "missing: " << text.toStdString() << "\nafter:\n"
                          << m_output.mid(m_seen).toStdString();
            return false;
        }
        m_seen = at + wanted.size();
        return true;
    }

    // The exit status once the program has ended by itself; -1 when it has not.
    int exitStatus() {
        if (!waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, kWaitMs) ||
            m_process.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return m_process.exitCode();
    }

    QString output() const { return QString::fromUtf8(m_output); }

private:
    QProcess m_process;
    QByteArray m_output;
    qsizetype m_seen = 0;
};
