/*
 * Reads and writes the last join as an INI file, one key for each remembered field. load() and
 * save() share the key names below and open the file anew at each call, so no state is kept
 * between them. ownPort is not stored, and a loaded request has it at 0.
 */
#include "chat/JoinSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace JoinSettings {

namespace {

const QString kServerAddress = QStringLiteral("join/server-address");
const QString kServerPort = QStringLiteral("join/server-port");
const QString kHandle = QStringLiteral("join/handle");
const QString kOwnAddress = QStringLiteral("join/own-address");

}  // namespace

QString defaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tavrik-chat/tavrik-chat.conf");
}

JoinRequest load(const QString& file) {
    const QSettings settings(file, QSettings::IniFormat);
    JoinRequest request;
    request.serverAddress = settings.value(kServerAddress).toString();
    bool ok = false;
    // Checked at full width before narrowing: 70000 cast straight to 16 bits would become 4464. A
    // missing, non-numeric or out-of-range port leaves the default of 5000.
    const uint port = settings.value(kServerPort).toUInt(&ok);
    if (ok && port >= 1 && port <= 65535) {
        request.serverPort = static_cast<quint16>(port);
    }
    request.handle = settings.value(kHandle).toString();
    request.ownAddress = settings.value(kOwnAddress).toString();
    return request;
}

bool save(const QString& file, const JoinRequest& request) {
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(kServerAddress, request.serverAddress);
    settings.setValue(kServerPort, request.serverPort);
    settings.setValue(kHandle, request.handle);
    settings.setValue(kOwnAddress, request.ownAddress);
    // Writes now, so that the status below covers the write; left to the destructor, a failure
    // would come after the return.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace JoinSettings
