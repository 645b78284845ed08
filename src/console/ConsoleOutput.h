#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSocketNotifier>

#include <memory>

// Standard output that never holds up the event thread: what the terminal or pipe does not take
// at once waits in a bounded buffer and goes out when the descriptor can take more. A terminal
// stopped with Ctrl+S, or a pipe nobody reads, costs lines, never the server's handling: a
// write that does not fit into the buffer is dropped whole (never a line in part), and once the
// buffer has gone out, a line of the console's own says how many lines were dropped.
class ConsoleOutput : public QIODevice {
    Q_OBJECT
public:
    // What a reader may fall behind by before lines are dropped: many screens full. A single
    // write may go past it when nothing waits before it (the largest is one datagram's text).
    static constexpr qsizetype kBufferLimit = qsizetype(256) << 10;
    // At the end, the time the rest of the buffer is given to go out.
    static constexpr int kFinalWaitMs = 500;

    // Opens itself for writing on `fd`, which it does not own.
    explicit ConsoleOutput(int fd, QObject* parent = nullptr);
    ~ConsoleOutput() override;

    bool isSequential() const override { return true; }
    // Gives what is waiting its last chance to go out, then closes.
    void close() override;

    // The output is the journal: the note of dropped lines is a warning there.
    void markPriorities();

    // Lines dropped since the last note said so.
    qint64 droppedLines() const { return m_droppedLines; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Hands the descriptor what it takes now; false when it is gone (reader away, an error).
    bool drain();
    void onWritable();
    void tellDropped();
    void waitForTheRest();

    int m_fd;
    // The descriptor the writes go to: `m_fd` itself, or a non-blocking opening of its own.
    int m_writeFd;
    bool m_ownsWriteFd = false;
    // Flags of `m_fd` to put back when O_NONBLOCK had to be set on it.
    int m_restoreFlags = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_buffer;
    qint64 m_droppedLines = 0;
    QByteArray m_notePriority;
    // The reader went away: nothing will be written again.
    bool m_gone = false;
};
