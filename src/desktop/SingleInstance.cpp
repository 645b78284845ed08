#include "desktop/SingleInstance.h"

#include <QGuiApplication>

#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// Long enough for a busy first instance to accept; a dead one refuses at once.
constexpr int kConnectMs = 3000;
// A token is a few dozen characters; a start that sends more is no start of ours.
constexpr qint64 kMostTokenBytes = 4096;

}  // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptStarts);
}

QString SingleInstance::defaultSocketPath() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + '/' +
           QGuiApplication::desktopFileName();
}

QString SingleInstance::launcherToken() {
    return qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
}

bool SingleInstance::claim(const QString& activationToken) {
    // Two starts at the same moment: the lock lets one of them look and listen before the other.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    lock.lock();
    if (askRunningInstance(activationToken)) {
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

// The connection itself is the request; what it carries until it closes is the token.
bool SingleInstance::askRunningInstance(const QString& activationToken) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectMs)) {
        return false;
    }
    socket.write(activationToken.toUtf8());
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(kConnectMs);
    }
    return true;
}

void SingleInstance::acceptStarts() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > kMostTokenBytes) {
                socket->disconnect(this);
                socket->abort();
                socket->deleteLater();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { readStart(socket); });
        if (socket->state() == QLocalSocket::UnconnectedState) {
            readStart(socket);
        }
    }
}

void SingleInstance::readStart(QLocalSocket* socket) {
    socket->disconnect(this);
    socket->deleteLater();
    emit anotherStarted(QString::fromUtf8(socket->read(kMostTokenBytes)));
}
