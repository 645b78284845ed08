#pragma once

#include "text/Outcome.h"

#include <QObject>
#include <QUdpSocket>

// The client's UDP socket, bound to the client's own address: the server admits a join only
// when it comes from the address its entry names, so the socket can not listen on every
// interface and leave the source address to the routing. Text is code page 932 on the wire.
class ClientSocket : public QObject {
    Q_OBJECT
public:
    explicit ClientSocket(QObject* parent = nullptr);

    // `port` 0 takes any free port; localPort() then gives the real one.
    Outcome bind(const QString& address, quint16 port);
    quint16 localPort() const { return m_socket.localPort(); }

    // One datagram holding `text`, encoded. `address` is dotted IPv4.
    Outcome send(const QString& text, const QString& address, quint16 port);

signals:
    // One datagram, decoded. Datagrams are read as they come, so what waits is what the
    // kernel's buffer holds.
    void arrived(const QString& text);

private:
    void readPending();

    QUdpSocket m_socket;
};
