#include "console/ConsoleOutput.h"

#include "console/JournalStream.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor of its own on the same terminal or pipe, non-blocking, so that the flag does not
// change the descriptor the program shares with its input and with the shell that started it.
// -1 where there is none (a socket, say).
int openNonBlocking(int fd) {
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(fd);
    return ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool mayBlock(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && !S_ISREG(status.st_mode);
}

qint64 linesIn(const char* data, qint64 size) {
    // A prompt without its line break counts as a line too.
    return std::max<qint64>(1, std::count(data, data + size, '\n'));
}

}  // namespace

ConsoleOutput::ConsoleOutput(int fd, QObject* parent) : QIODevice(parent), m_fd(fd), m_writeFd(fd) {
    // A file takes every write at once; a terminal or pipe may not.
    if (mayBlock(fd)) {
        const int own = openNonBlocking(fd);
        if (own >= 0) {
            m_writeFd = own;
            m_ownsWriteFd = true;
        } else if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0 && !(flags & O_NONBLOCK)) {
            ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
            m_restoreFlags = flags;
        }
        m_notifier = std::make_unique<QSocketNotifier>(m_writeFd, QSocketNotifier::Write);
        m_notifier->setEnabled(false);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &ConsoleOutput::onWritable);
    }
    m_buffer.reserve(kBufferLimit);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ConsoleOutput::~ConsoleOutput() {
    close();
}

void ConsoleOutput::close() {
    if (!isOpen()) {
        return;
    }
    waitForTheRest();
    m_notifier.reset();
    if (m_ownsWriteFd) {
        ::close(m_writeFd);
        m_ownsWriteFd = false;
    }
    if (m_restoreFlags >= 0) {
        ::fcntl(m_fd, F_SETFL, m_restoreFlags);
        m_restoreFlags = -1;
    }
    m_writeFd = -1;
    QIODevice::close();
}

qint64 ConsoleOutput::readData(char*, qint64) {
    return -1;
}

// Always "written", so that the caller goes on; what is dropped is counted instead.
qint64 ConsoleOutput::writeData(const char* data, qint64 size) {
    if (m_gone) {
        return size;
    }
    // One write larger than the whole buffer still goes out when nothing waits before it.
    if (!m_buffer.isEmpty() && m_buffer.size() + size > kBufferLimit) {
        m_droppedLines += linesIn(data, size);
        return size;
    }
    m_buffer.append(data, size);
    if (!m_notifier || !m_notifier->isEnabled()) {
        drain();
    }
    return size;
}

bool ConsoleOutput::drain() {
    while (!m_buffer.isEmpty()) {
        const ssize_t count = ::write(m_writeFd, m_buffer.constData(), size_t(m_buffer.size()));
        if (count > 0) {
            m_buffer.remove(0, count);
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && errno == EAGAIN && m_notifier) {
            m_notifier->setEnabled(true);
            return true;
        }
        // The reader has gone away (EPIPE), or the descriptor fails: nobody can be told.
        m_gone = true;
        m_buffer.clear();
        if (m_notifier) {
            m_notifier->setEnabled(false);
        }
        return false;
    }
    if (m_notifier) {
        m_notifier->setEnabled(false);
    }
    return true;
}

void ConsoleOutput::onWritable() {
    if (drain() && m_buffer.isEmpty()) {
        tellDropped();
    }
}

void ConsoleOutput::markPriorities() {
    m_notePriority = JournalStream::kWarning.toByteArray();
}

void ConsoleOutput::tellDropped() {
    if (m_droppedLines == 0) {
        return;
    }
    const QByteArray note =
        m_notePriority + "-- " +
        tr("%n lines of output were dropped: the terminal or pipe took no more .", nullptr,
           int(m_droppedLines))
            .toUtf8() +
        '\n';
    m_droppedLines = 0;
    m_buffer.append(note);
    drain();
}

// Bounded: a terminal stopped with Ctrl+S must not keep the program from ending.
void ConsoleOutput::waitForTheRest() {
    const QDeadlineTimer patience(kFinalWaitMs);
    while (!m_gone && !m_buffer.isEmpty() && !patience.hasExpired()) {
        pollfd writable{m_writeFd, POLLOUT, 0};
        if (::poll(&writable, 1, int(patience.remainingTime())) <= 0 || !drain()) {
            break;
        }
        if (m_buffer.isEmpty()) {
            tellDropped();
        }
    }
}
