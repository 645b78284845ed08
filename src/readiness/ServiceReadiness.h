#pragma once

#include <QCoreApplication>
#include <QString>

// Tells the service manager (a Type=notify unit) that the service is ready, once the server
// listens, and that it stops, at its end; `systemctl start` waits for the first and fails
// when the program ends without it. Does nothing where $NOTIFY_SOCKET is unset (no systemd).
class ServiceReadiness {
    Q_DECLARE_TR_FUNCTIONS(ServiceReadiness)

public:
    // READY=1, with a STATUS= line naming the port and the address of the server's own entry.
    void ready(const QString& address, int port);
    // A STATUS= line saying why the service could not start; nothing once it was ready.
    void failed(const QString& reason);
    // STOPPING=1, once, and only after `ready`.
    void stopping();

private:
    bool m_ready = false;
    bool m_stopping = false;
};
