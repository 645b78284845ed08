#pragma once

#include "EventLoop.h"
#include "text/Cp932.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QStringList>
#include <QUdpSocket>

// A chat client for tests: a UDP socket on a loopback address of its own (127.0.0.2, …) that
// sends CP932 text and keeps every datagram it receives, decoded, in arrival order.
class UdpClient {
public:
    explicit UdpClient(const QString& address = QStringLiteral("127.0.0.2"), quint16 port = 0) {
        m_socket.bind(QHostAddress(address), port);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            while (m_socket.hasPendingDatagrams()) {
                m_received << Cp932::decode(m_socket.receiveDatagram().data());
            }
        });
    }

    QString address() const { return m_socket.localAddress().toString(); }
    quint16 port() const { return m_socket.localPort(); }
    // The client's own entry, handle/address/port.
    QString entry(const QString& handle) const {
        return handle + '/' + address() + '/' + QString::number(port());
    }

    void send(const QString& text, quint16 serverPort) {
        sendBytes(Cp932::encode(text), serverPort);
    }
    // To any loopback address, where the peer is another client.
    void sendTo(const QString& text, const QString& address, quint16 port) {
        m_socket.writeDatagram(Cp932::encode(text), QHostAddress(address), port);
    }
    void sendBytes(const QByteArray& bytes, quint16 serverPort) {
        m_socket.writeDatagram(bytes, QHostAddress::LocalHost, serverPort);
    }

    // Waits until at least `count` datagrams have arrived.
    bool waitFor(int count, int timeoutMs = 5000) {
        return waitUntil([&] { return m_received.size() >= count; }, timeoutMs);
    }
    const QStringList& received() const { return m_received; }
    void clear() { m_received.clear(); }

private:
    QUdpSocket m_socket;
    QStringList m_received;
};
