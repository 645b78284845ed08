#include "client/ClientSocket.h"

#include "net/ReceiveBufferRequest.h"
#include "text/Cp932.h"

#include <QNetworkDatagram>
#include <QTimer>

#include <utility>

ClientSocket::ClientSocket(QObject* parent, qsizetype mostWaiting, int receiveBufferBytes)
    : QObject(parent), m_mostWaiting(mostWaiting), m_receiveBufferBytes(receiveBufferBytes) {
    connect(&m_socket, &QUdpSocket::readyRead, this, &ClientSocket::readPending);
}

Outcome ClientSocket::bind(const QString& address, quint16 port) {
    // No address sharing: a port in use must fail, never be split with another program.
    if (!m_socket.bind(QHostAddress(address), port, QAbstractSocket::DontShareAddress)) {
        return Outcome::failure(m_socket.errorString());
    }
    requestReceiveBuffer(static_cast<int>(m_socket.socketDescriptor()), m_receiveBufferBytes);
    return Outcome::success();
}

Outcome ClientSocket::send(const QString& text, const QString& address, quint16 port) {
    const QByteArray bytes = Cp932::encode(text);
    if (m_socket.writeDatagram(bytes, QHostAddress(address), port) != bytes.size()) {
        return Outcome::failure(m_socket.errorString());
    }
    return Outcome::success();
}

void ClientSocket::readPending() {
    // Everything pending is read now: Qt stops telling of new datagrams while some are left.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        // A peer that is gone can leave an error instead of a datagram; it carries no text.
        if (!datagram.isValid()) {
            continue;
        }
        if (static_cast<qsizetype>(m_waiting.size()) < m_mostWaiting) {
            m_waiting.push_back(datagram.data());
        } else {
            ++m_dropped;
        }
    }
    // Read once the buffer is empty: the datagrams the kernel dropped came before the next one.
    m_kernelDrops.noteCurrent(static_cast<int>(m_socket.socketDescriptor()));
    const bool lost = m_kernelDrops.count() != m_kernelDropsTold;
    if ((!m_waiting.empty() || m_dropped > 0 || lost) && !m_handOnScheduled) {
        m_handOnScheduled = true;
        QTimer::singleShot(0, this, &ClientSocket::handOn);
    }
}

void ClientSocket::handOn() {
    m_handOnScheduled = false;
    for (int count = 0; count < kMostPerTurn && !m_waiting.empty(); ++count) {
        const QByteArray bytes = std::move(m_waiting.front());
        m_waiting.pop_front();
        emit arrived(Cp932::decode(bytes));
    }
    if (m_dropped > 0) {
        const qint64 count = std::exchange(m_dropped, 0);
        emit dropped(count);
    }
    if (const quint32 kernel = m_kernelDrops.count(); kernel != m_kernelDropsTold) {
        const qint64 count = kernel - std::exchange(m_kernelDropsTold, kernel);
        emit lostInKernel(count);
    }
    if (!m_waiting.empty() && !m_handOnScheduled) {
        m_handOnScheduled = true;
        QTimer::singleShot(0, this, &ClientSocket::handOn);
    }
}
