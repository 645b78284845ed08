#include "console/ConsoleInput.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

ConsoleInput::ConsoleInput(int fd, QObject* parent) : QObject(parent), m_fd(fd) {
    if (fd == kNoInput) {
        return;
    }
    // A closed standard input (a service started without one) is an input that has ended.
    if (::fcntl(fd, F_GETFD) == -1) {
        m_ended = true;
        return;
    }
    m_terminal = ::isatty(fd) == 1;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &ConsoleInput::readAvailable);
}

bool ConsoleInput::takeLine(QString& line) {
    if (m_lines.empty()) {
        return false;
    }
    line = std::move(m_lines.front());
    m_lines.pop_front();
    return true;
}

// The notifier says the descriptor is readable, so one read does not block.
void ConsoleInput::readAvailable() {
    char buffer[4096];
    const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (count <= 0) {
        end();
        return;
    }
    m_partial.append(buffer, count);
    qsizetype newline;
    bool added = false;
    while ((newline = m_partial.indexOf('\n')) >= 0) {
        QByteArray line = m_partial.left(newline);
        m_partial.remove(0, newline + 1);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        m_lines.push_back(QString::fromUtf8(line));
        added = true;
    }
    if (added) {
        emit changed();
    }
}

void ConsoleInput::end() {
    m_notifier->setEnabled(false);
    // The last line may lack its line break.
    if (!m_partial.isEmpty()) {
        m_lines.push_back(QString::fromUtf8(m_partial));
        m_partial.clear();
    }
    m_ended = true;
    emit changed();
}
