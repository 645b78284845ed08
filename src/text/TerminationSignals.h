#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the signals TERM, INT and HUP into a Qt signal on the event thread, through a socket
// pair that the signal handler writes one byte into. One instance per program; both programs
// (the server and the client) use it, so it lives at the bottom of the libraries.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    // `number`: the first signal that came (SIGTERM, SIGINT or SIGHUP).
    void received(int number);

private:
    void drain();

    int m_sockets[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};
