#include "readiness/ServiceReadiness.h"

#include <QCoreApplication>

#include <systemd/sd-daemon.h>

#include <cstring>

namespace {

// What `systemctl status` shows while the service runs.
QString statusText(const QString& address, int port) {
    return ServiceReadiness::tr("Listening on UDP port %1; the server's own entry is %2/%1")
        .arg(port)
        .arg(address);
}

QString stoppedText(int signalNumber) {
    const char* name = signalNumber > 0 ? sigabbrev_np(signalNumber) : nullptr;
    if (name == nullptr) {
        return QCoreApplication::translate("ServiceReadiness",
                                           "Stopped: every member was told, the run log is closed");
    }
    return QCoreApplication::translate(
               "ServiceReadiness", "Stopped by SIG%1: every member was told, the run log is closed")
        .arg(QLatin1String(name));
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

void ServiceReadiness::failed(int exitStatus, const QString& reason) {
    if (m_ready) {
        return;
    }
    const QString text =
        QCoreApplication::translate("ServiceReadiness", "Not started (exit status %1): %2")
            .arg(exitStatus)
            .arg(reason);
    sd_notify(0, ("STATUS=" + text.toUtf8()).constData());
}

void ServiceReadiness::stopping(int signalNumber) {
    if (!m_ready || m_stopping) {
        return;
    }
    m_stopping = true;
    sd_notify(0, ("STOPPING=1\nSTATUS=" + stoppedText(signalNumber).toUtf8()).constData());
}
