#include "readiness/ServiceReadiness.h"

#include <systemd/sd-daemon.h>

namespace {

// What `systemctl status` shows while the service runs.
QString statusText(const QString& address, int port) {
    return ServiceReadiness::tr("Listening on UDP port %1; the server's own entry is %2/%1")
        .arg(port)
        .arg(address);
}

}  // namespace

void ServiceReadiness::ready(const QString& address, int port) {
    if (m_ready) {
        return;
    }
    m_ready = true;
    const QByteArray message = "READY=1\nSTATUS=" + statusText(address, port).toUtf8();
    // A manager that cannot be told is no reason to stop serving: systemd then ends the start.
    sd_notify(0, message.constData());
}

void ServiceReadiness::failed(const QString& reason) {
    if (m_ready) {
        return;
    }
    sd_notify(0, ("STATUS=" + reason.toUtf8()).constData());
}

void ServiceReadiness::stopping() {
    if (!m_ready || m_stopping) {
        return;
    }
    m_stopping = true;
    sd_notify(0, "STOPPING=1");
}
