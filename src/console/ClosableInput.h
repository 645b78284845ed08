#pragma once

#include <QObject>
#include <QString>

class ConsoleInput;

// The operator's lines until the program is asked to close (Ctrl+C, a kill, a closed terminal):
// from then on the input counts as ended, and lines still waiting are never taken.
class ClosableInput : public QObject {
    Q_OBJECT
public:
    explicit ClosableInput(ConsoleInput& input);

    // The oldest line not yet taken; false when none is waiting or a close was asked for.
    bool takeLine(QString& line);
    // Ended, or asked to close.
    bool atEnd() const;
    // Emits changed(), so that whoever waits for a line sees the end.
    void close();

signals:
    // New lines are waiting, or the input has ended.
    void changed();

private:
    ConsoleInput& m_input;
    bool m_closed = false;
};
