#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <memory>

// Typed lines from a file descriptor (standard input), read inside the event loop so that
// datagrams are shown while the user types. UTF-8, as the terminal has it.
class LineInput : public QObject {
    Q_OBJECT
public:
    // Far more than a line that is sent (the server's message box takes 50 characters); the
    // rest of a longer line is dropped, so that input without line breaks can not fill the
    // memory.
    static constexpr qsizetype kMostLineBytes = 4096;

    explicit LineInput(int fd, QObject* parent = nullptr);

signals:
    // Without its line break.
    void line(const QString& text);
    // The input has ended (after its last line, which may lack a line break).
    void ended();

private:
    void readAvailable();
    void take(QByteArrayView bytes);
    void finishLine();

    int m_fd;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_current;
};
