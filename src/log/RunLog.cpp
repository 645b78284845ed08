#include "RunLog.h"

#include "log/RunLogState.h"
#include "log/TimeStamp.h"
#include "text/BoxView.h"
#include "text/Cp932.h"
#include "text/RegularFile.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>

namespace {

const QString kCounterFileName = QStringLiteral("Log.ZQV");
constexpr qint16 kLastRunNumber = 32767;
// Every 16-bit number once; past that no number can be free.
constexpr int kRunNumbers = 65536;
// Each run holds the counter's lock only for reading it, raising it and creating its log, a
// matter of microseconds. A holder that keeps it longer is not one of these runs (a lock taken
// by hand, say): the run then goes on without a log rather than hang at its start.
constexpr int kLockPatienceMs = 2000;
// While lines wait to be counted, a full disk is tried again this often, so that the count gets
// into the log even when nothing else comes to be logged.
constexpr int kRetryMs = 1000;

qint16 nextRunNumber(qint16 number) {
    return number == kLastRunNumber ? qint16(1) : qint16(number + 1);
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

// Runs started together in one folder take their numbers one after the other.
Outcome lockExclusively(int fd) {
    const QDeadlineTimer patience(kLockPatienceMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return Outcome::failure(QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (patience.hasExpired()) {
            return Outcome::failure(RunLog::tr("another program holds its lock"));
        }
        QThread::msleep(1);
    }
    return Outcome::success();
}

// Appends the text as CP932; plain ASCII, nearly every line, is copied byte for byte.
void appendCp932(QByteArray& bytes, QStringView text) {
    const qsizetype start = bytes.size();
    bytes.resize(start + text.size());
    char* out = bytes.data() + start;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            bytes.resize(start);
            bytes += Cp932::encode(text);
            return;
        }
        *out++ = char(c.unicode());
    }
}

}  // namespace

RunLog::RunLog(RunLogState& state, BoxView& view, QDir directory, Clock clock)
    : m_state(state), m_view(view), m_directory(std::move(directory)), m_clock(std::move(clock)) {
    // A zero timer runs at the event loop's next turn, behind the handling that wrote the lines.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    m_flushTimer.callOnTimeout([this] { flush(); });
    m_retryTimer.setInterval(kRetryMs);
    m_retryTimer.callOnTimeout([this] { flush(); });
}

// The view may be half gone by now: what cannot be written is not told.
RunLog::~RunLog() {
    writeBatch(false);
    tellLostLines();
}

void RunLog::openRunLog() {
    const Outcome counter = raiseCounter();
    if (!counter.ok()) {
        runOnWithoutLog(kCounterFileName, counter.reason());
        return;
    }
    const Outcome log = createLogFile();
    // Taken by the next run only now that this run's log exists.
    ::flock(m_counterFile.handle(), LOCK_UN);
    if (!log.ok()) {
        runOnWithoutLog(logFileName(), log.reason());
    }
}

void RunLog::writeLogLine() {
    ++m_state.logLineNumber;
    if (!m_writer.isOpen()) {
        return;
    }
    gather(m_state.logLineNumber, m_state.pendingLogText);
    lineGathered();
}

void RunLog::writeAsciiLine(QByteArrayView text) {
    ++m_state.logLineNumber;
    if (!m_writer.isOpen()) {
        return;
    }
    beginLine(m_state.logLineNumber);
    QByteArray& batch = m_writer.batch();
    batch.append(text);
    batch.append("\r\n", 2);
    m_writer.endLine();
    lineGathered();
}

void RunLog::holdClock() {
    readClock();
    m_clockHeld = true;
}

void RunLog::releaseClock() {
    m_clockHeld = false;
}

void RunLog::lineGathered() {
    if (m_writer.isFull()) {
        flush();
    } else if (!m_flushTimer.isActive()) {
        m_flushTimer.start();
    }
}

void RunLog::flush() {
    m_flushTimer.stop();
    if (writeBatch(true)) {
        tellLostLines();
    }
}

void RunLog::closeRunLog() {
    flush();
    m_writer.close();
    m_counterFile.close();
}

QString RunLog::logFileName() const {
    return logFileName(m_runNumber);
}

QString RunLog::logFileName(qint16 run) {
    return QStringLiteral("Log") + QString::number(run) + QStringLiteral(".Log");
}

QString RunLog::counterFileName() {
    return kCounterFileName;
}

Outcome RunLog::raiseCounter() {
    const Outcome opened =
        RegularFile::open(m_counterFile, m_directory.filePath(kCounterFileName), O_RDWR | O_CREAT,
                          QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (!opened.ok()) {
        return opened;
    }
    const Outcome locked = lockExclusively(m_counterFile.handle());
    if (!locked.ok()) {
        return locked;
    }
    const Outcome chosen = chooseRunNumber();
    if (!chosen.ok()) {
        return chosen;
    }
    char raised[2];
    qToLittleEndian(m_runNumber, raised);
    if (!m_counterFile.seek(0)) {
        return Outcome::failure(m_counterFile.errorString());
    }
    return writeAll(m_counterFile, QByteArrayView(raised, sizeof raised));
}

Outcome RunLog::chooseRunNumber() {
    // A missing or short record reads with zero bytes in place of the missing ones.
    char stored[2] = {0, 0};
    if (m_counterFile.read(stored, sizeof stored) < 0) {
        return Outcome::failure(m_counterFile.errorString());
    }
    qint16 number = nextRunNumber(qFromLittleEndian<qint16>(stored));
    // An earlier run's log is never emptied: the run takes the next number whose log is free.
    for (int tried = 1; isTaken(m_directory.filePath(logFileName(number))); ++tried) {
        if (tried == kRunNumbers) {
            return Outcome::failure(tr("every run number already has its log file"));
        }
        number = nextRunNumber(number);
    }
    m_runNumber = number;
    return Outcome::success();
}

Outcome RunLog::createLogFile() {
    const Result<int> fd =
        RegularFile::open(m_directory.filePath(logFileName()), O_WRONLY | O_CREAT | O_EXCL);
    if (!fd.ok()) {
        return fd.outcome();
    }
    m_writer.open(fd.value());
    return Outcome::success();
}

void RunLog::runOnWithoutLog(const QString& fileName, const QString& reason) {
    // Closed before the box: a modal box lets other events log meanwhile.
    m_writer.close();
    m_counterFile.close();
    if (m_failureReported) {
        return;
    }
    m_failureReported = true;
    const QString path = QDir::toNativeSeparators(m_directory.absoluteFilePath(fileName));
    m_view.showInformation(
        tr("The file %1 cannot be written: %2.").arg(path, reason) +
            (m_required ? tr("\r\nThe server does not start: it runs only with a run "
                             "log, its record of every join and chat.")
                        : tr("\r\nThe server runs on without a run log.")),
        tr("Run Log"));
}

void RunLog::gather(qint64 number, QStringView text) {
    beginLine(number);
    QByteArray& batch = m_writer.batch();
    appendCp932(batch, text);
    batch.append("\r\n", 2);
    m_writer.endLine();
}

void RunLog::beginLine(qint64 number) {
    if (!m_clockHeld) {
        readClock();
    }
    // Number, blank, stamp, blank, straight into the batch.
    QByteArray& batch = m_writer.batch();
    const qsizetype start = batch.size();
    batch.resize(start + 24 + m_stamp.size());
    char* out = batch.data() + start;
    out = std::to_chars(out, out + 22, number).ptr;
    *out++ = ' ';
    std::memcpy(out, m_stamp.constData(), size_t(m_stamp.size()));
    out += m_stamp.size();
    *out++ = ' ';
    batch.resize(out - batch.constData());
}

// Stamps count whole seconds: the lines of a burst share one.
void RunLog::readClock() {
    const QDateTime now = m_clock();
    if (m_stamp.isNull() || now != m_stampTime) {
        m_stampTime = now;
        m_stamp = Cp932::encode(formatTimeStamp(now));
    }
}

bool RunLog::writeBatch(bool tell) {
    if (m_writer.isEmpty()) {
        return true;
    }
    const Outcome written = m_writer.write();
    if (written.ok()) {
        return true;
    }
    m_linesLost += m_writer.linesLost();
    m_retryTimer.start();
    if (m_writeFailing) {
        return false;
    }
    // Told once for each time writing stops, in a box that holds up no handling.
    m_writeFailing = true;
    if (tell) {
        const QString path = QDir::toNativeSeparators(m_directory.absoluteFilePath(logFileName()));
        m_view.showNotice(tr("The file %1 cannot be written: %2.").arg(path, written.reason()) +
                              tr("\r\nLines that cannot be written are counted; writing goes on "
                                 "when the disk has room again."),
                          tr("Run Log"));
    }
    return false;
}

// The count goes into the log as soon as a write works again, as a numbered line of its own;
// the number is taken only once the line is in the file.
void RunLog::tellLostLines() {
    if (m_linesLost == 0 || !m_writer.isOpen()) {
        return;
    }
    const qint64 number = m_state.logLineNumber + 1;
    gather(number, QStringLiteral("Run Log: %1 of the lines before this one could not be written .")
                       .arg(m_linesLost));
    if (m_writer.write().ok()) {
        m_state.logLineNumber = number;
        m_linesLost = 0;
        m_writeFailing = false;
        m_retryTimer.stop();
    }
}
