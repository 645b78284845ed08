#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <deque>
#include <memory>

// Reads lines from a file descriptor (standard input) inside the event loop, so that datagrams
// are handled while the operator types. Lines wait in order until taken, also while a question
// is open, which takes its answer from the same queue.
class ConsoleInput : public QObject {
    Q_OBJECT
public:
    // No descriptor: an input that never brings a line and never ends (the service mode).
    static constexpr int kNoInput = -1;

    explicit ConsoleInput(int fd, QObject* parent = nullptr);

    // The oldest line not yet taken, without its line break; false when none is waiting.
    bool takeLine(QString& line);
    // The input has ended and every line has been taken.
    bool atEnd() const { return m_ended && m_lines.empty(); }
    // A terminal echoes what the operator types; a pipe or a file does not.
    bool isTerminal() const { return m_terminal; }

signals:
    // New lines are waiting, or the input has ended.
    void changed();

private:
    void readAvailable();
    void end();

    int m_fd;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_partial;
    std::deque<QString> m_lines;
    bool m_ended = false;
    bool m_terminal = false;
};
