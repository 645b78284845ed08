#include "client/LineInput.h"

#include <QString>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>

#include <unistd.h>

LineInput::LineInput(int fd, QObject* parent) : QObject(parent), m_fd(fd) {
    // A closed standard input (started without one) is an input that has ended.
    if (::fcntl(fd, F_GETFD) == -1) {
        QMetaObject::invokeMethod(this, &LineInput::ended, Qt::QueuedConnection);
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &LineInput::readAvailable);
}

// The notifier says the descriptor is readable, so one read does not block. A closed
// descriptor reads as an error and ends the input like the end of a file.
void LineInput::readAvailable() {
    char buffer[4096];
    const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (count <= 0) {
        m_notifier->setEnabled(false);
        if (!m_current.isEmpty()) {
            finishLine();
        }
        emit ended();
        return;
    }
    take(QByteArrayView(buffer, count));
}

void LineInput::take(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qsizetype newline = bytes.indexOf('\n');
        const QByteArrayView piece = newline < 0 ? bytes : bytes.first(newline);
        const qsizetype room = kMostLineBytes - m_current.size();
        m_current.append(piece.first(std::min(room, piece.size())));
        if (newline < 0) {
            return;
        }
        finishLine();
        bytes = bytes.sliced(newline + 1);
    }
}

void LineInput::finishLine() {
    if (m_current.endsWith('\r')) {
        m_current.chop(1);
    }
    const QString text = QString::fromUtf8(m_current);
    m_current.clear();
    emit line(text);
}
