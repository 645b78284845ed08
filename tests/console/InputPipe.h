#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <unistd.h>

// A pipe in place of the terminal: the operator's lines go into one end, a ConsoleInput reads
// the other.
class InputPipe {
public:
    InputPipe() { m_ok = ::pipe(m_fds) == 0; }
    ~InputPipe() {
        end();
        if (m_ok) {
            ::close(m_fds[0]);
        }
    }
    InputPipe(const InputPipe&) = delete;
    InputPipe& operator=(const InputPipe&) = delete;

    bool isOpen() const { return m_ok; }
    int readFd() const { return m_fds[0]; }

    void type(const QString& line) {
        const QByteArray bytes = (line + '\n').toUtf8();
        ASSERT_EQ(::write(m_fds[1], bytes.constData(), bytes.size()), bytes.size());
    }

    // The input ends, as at Ctrl+D.
    void end() {
        if (m_fds[1] >= 0) {
            ::close(m_fds[1]);
            m_fds[1] = -1;
        }
    }

private:
    bool m_ok = false;
    int m_fds[2] = {-1, -1};
};
