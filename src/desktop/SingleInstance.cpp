#include "desktop/SingleInstance.h"

#include <QGuiApplication>

#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// Long enough for a busy first instance to accept; a dead one refuses at once.
constexpr int kConnectMs = 3000;

}  // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptStarts);
}

QString SingleInstance::defaultSocketPath() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + '/' +
           QGuiApplication::desktopFileName();
}

bool SingleInstance::claim() {
    // Two starts at the same moment: the lock lets one of them look and listen before the other.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    lock.lock();
    if (askRunningInstance()) {
        return false;
    }
    // A socket file left by an instance that crashed answers nobody.
    QLocalServer::removeServer(m_socketPath);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_socketPath)) {
        // Without the guard the program still works; only a second start is not caught.
        qWarning("Can not listen on %s: %s", qPrintable(m_socketPath),
                 qPrintable(m_server.errorString()));
    }
    return true;
}

// The connection itself is the request.
bool SingleInstance::askRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectMs)) {
        return false;
    }
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::acceptStarts() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        socket->deleteLater();
        emit anotherStarted();
    }
}
