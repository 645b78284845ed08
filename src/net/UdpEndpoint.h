#pragma once

#include "text/Outcome.h"

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

#include <deque>

// One datagram as it arrived: its text and the dotted IPv4 address it came from.
struct Datagram {
    QString text;
    QString source;
};

// The server's one UDP socket. Bound once, never closed; one destination that stays set between
// sends. Every arrival is read from the socket at once and kept, in order, until taken, so that
// a burst is never left to overflow the kernel's buffer while the program is busy.
class UdpEndpoint : public QObject {
    Q_OBJECT
public:
    // `LocalIP` is taken from the host's interfaces after the bind.
    explicit UdpEndpoint(QObject* parent = nullptr);
    // `LocalIP` is always `localAddress` (the tests use 127.0.0.1).
    explicit UdpEndpoint(const QHostAddress& localAddress, QObject* parent = nullptr);

    // Binds every IPv4 interface at the port that `portText` gives in decimal (0 to 65535).
    Outcome bind(const QString& portText);
    bool isBound() const;
    QString localIP() const { return m_localIP; }
    int localPort() const;

    // The destination of the following sends. `host` must be a dotted IPv4 address.
    void setRemote(const QString& host, qint32 port);
    // Exactly one datagram holding `text`, encoded, to the destination in force.
    Outcome sendData(const QString& text);

    // The oldest arrival not yet taken; false when there is none.
    bool takeDatagram(Datagram& datagram);

signals:
    // New arrivals are waiting to be taken.
    void dataArrival();

private:
    void readPending();

    QUdpSocket m_socket;
    QHostAddress m_fixedLocalAddress;
    QString m_localIP;
    QString m_remoteHost;
    qint32 m_remotePort = 0;
    std::deque<Datagram> m_arrivals;
};
