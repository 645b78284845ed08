#pragma once

#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

// A pipe whose reader has gone: a program that has it as its standard output gets EPIPE, or the
// signal SIGPIPE, at its first write.
class GoneReader {
public:
    GoneReader() {
        if (::pipe2(m_fds, O_CLOEXEC) == 0) {
            ::close(m_fds[0]);
        } else {
            m_fds[1] = -1;
        }
    }
    ~GoneReader() {
        if (m_fds[1] >= 0) {
            ::close(m_fds[1]);
        }
    }
    GoneReader(const GoneReader&) = delete;
    GoneReader& operator=(const GoneReader&) = delete;

    bool isOpen() const { return m_fds[1] >= 0; }
    // Becomes the standard output of `process` when it starts.
    void becomeOutputOf(QProcess& process) const {
        const int fd = m_fds[1];
        process.setChildProcessModifier([fd] { ::dup2(fd, STDOUT_FILENO); });
    }

private:
    int m_fds[2] = {-1, -1};
};
