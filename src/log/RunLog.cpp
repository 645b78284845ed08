#include "RunLog.h"

#include "core/ServerState.h"
#include "core/ServerView.h"
#include "log/TimeStamp.h"
#include "text/Cp932.h"

#include <QFileInfo>
#include <QtEndian>

#include <utility>

namespace {

const QString kCounterFileName = QStringLiteral("Log.ZQV");
constexpr qint16 kLastRunNumber = 32767;
// Every 16-bit number once; past that no number can be free.
constexpr int kRunNumbers = 65536;

qint16 nextRunNumber(qint16 number) {
    return number == kLastRunNumber ? qint16(1) : qint16(number + 1);
}

QString logFileNameFor(qint16 number) {
    return QStringLiteral("Log") + QString::number(number) + QStringLiteral(".Log");
}

// A short write is retried, so that a failure comes with the system's reason.
Outcome writeAll(QFile& file, QByteArrayView bytes) {
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.data() + written, bytes.size() - written);
        if (count <= 0) {
            return Outcome::failure(file.errorString());
        }
        written += count;
    }
    return Outcome::success();
}

// A dangling link counts as taken too: creating the log through it would fail.
bool isTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

}  // namespace

RunLog::RunLog(ServerState& state, ServerView& view, QDir directory, Clock clock)
    : m_state(state), m_view(view), m_directory(std::move(directory)), m_clock(std::move(clock)) {}

void RunLog::openRunLog() {
    const Outcome counter = raiseCounter();
    if (!counter.ok()) {
        runOnWithoutLog(kCounterFileName, counter.reason());
        return;
    }
    const Outcome log = createLogFile();
    if (!log.ok()) {
        runOnWithoutLog(logFileName(), log.reason());
    }
}

void RunLog::writeLogLine() {
    ++m_state.logLineNumber;
    if (!m_logFile.isOpen()) {
        return;
    }
    // Stamps count whole seconds: the lines of a burst share one.
    const QDateTime now = m_clock();
    if (m_stamp.isNull() || now != m_stampTime) {
        m_stampTime = now;
        m_stamp = formatTimeStamp(now);
    }
    const QString line = QString::number(m_state.logLineNumber) + QLatin1Char(' ') + m_stamp +
                         QLatin1Char(' ') + m_state.pendingLogText + QStringLiteral("\r\n");
    const Outcome written = writeAll(m_logFile, Cp932::encode(line));
    if (!written.ok()) {
        runOnWithoutLog(logFileName(), written.reason());
    }
}

void RunLog::closeRunLog() {
    m_logFile.close();
    m_counterFile.close();
}

QString RunLog::logFileName() const {
    return logFileNameFor(m_runNumber);
}

Outcome RunLog::raiseCounter() {
    m_counterFile.setFileName(m_directory.filePath(kCounterFileName));
    if (!m_counterFile.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        return Outcome::failure(m_counterFile.errorString());
    }
    // A missing or short record reads with zero bytes in place of the missing ones.
    char stored[2] = {0, 0};
    if (m_counterFile.read(stored, sizeof stored) < 0) {
        return Outcome::failure(m_counterFile.errorString());
    }
    qint16 number = nextRunNumber(qFromLittleEndian<qint16>(stored));
    // An earlier run's log is never emptied: the run takes the next number whose log is free.
    for (int tried = 1; isTaken(m_directory.filePath(logFileNameFor(number))); ++tried) {
        if (tried == kRunNumbers) {
            return Outcome::failure(QStringLiteral("every run number already has its log file"));
        }
        number = nextRunNumber(number);
    }
    m_runNumber = number;

    char raised[2];
    qToLittleEndian(number, raised);
    if (!m_counterFile.seek(0)) {
        return Outcome::failure(m_counterFile.errorString());
    }
    return writeAll(m_counterFile, QByteArrayView(raised, sizeof raised));
}

Outcome RunLog::createLogFile() {
    m_logFile.setFileName(m_directory.filePath(logFileName()));
    // Unbuffered: each line reaches the operating system as it is written.
    if (!m_logFile.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        return Outcome::failure(m_logFile.errorString());
    }
    return Outcome::success();
}

void RunLog::runOnWithoutLog(const QString& fileName, const QString& reason) {
    // Closed before the box: a modal box lets other events log meanwhile.
    m_logFile.close();
    m_counterFile.close();
    if (m_failureReported) {
        return;
    }
    m_failureReported = true;
    const QString path = QDir::toNativeSeparators(m_directory.absoluteFilePath(fileName));
    m_view.showInformation(QStringLiteral("The file %1 cannot be written: %2.").arg(path, reason) +
                               QStringLiteral("\r\nThe server runs on without a run log."),
                           QStringLiteral("Run Log"));
}
