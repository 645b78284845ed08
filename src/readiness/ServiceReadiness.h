#pragma once

#include <QCoreApplication>
#include <QString>

// Tells the service manager (a Type=notify unit) that the service is ready, once the server
// listens, and that it stops, at its end; `systemctl start` waits for the first and fails
// when the program ends without it. The status line (`systemctl status`) says what the service
// does, and once it has ended, why. Does nothing where $NOTIFY_SOCKET is unset (no systemd).
class ServiceReadiness {
    Q_DECLARE_TR_FUNCTIONS(ServiceReadiness)

public:
    // READY=1, with a STATUS= line naming the port and the address of the server's own entry.
    void ready(const QString& address, int port);
    // A STATUS= line saying that the service ended with `exitStatus` before it was ready, and
    // why; nothing once it was ready.
    void failed(int exitStatus, const QString& reason);
    // STOPPING=1, once, and only after `ready`, with a STATUS= line naming the signal that
    // stopped the service (0 when none did).
    void stopping(int signalNumber);

private:
    bool m_ready = false;
    bool m_stopping = false;
};
