#pragma once

#include <QObject>
#include <QSocketNotifier>

// SIGINT, SIGTERM and SIGHUP as an event of the event loop, so that Ctrl+C, a kill or a closed
// terminal end the console front end like closing the window: the members are told. Ignores
// SIGPIPE, so that a reader of standard output that went away does not stop the server
// before its notices. One instance at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received();

private:
    void drain();

    int m_readFd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
