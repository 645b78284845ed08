#pragma once

#include "text/Outcome.h"

#include <QHostAddress>
#include <QObject>

#include <deque>
#include <mutex>
#include <thread>

// One datagram as it arrived: its text and the dotted IPv4 address it came from.
struct Datagram {
    QString text;
    QString source;
};

// The server's one UDP socket. Bound once, never closed; one destination that stays set between
// sends. A thread of the endpoint's own takes every arrival from the socket as it comes and
// keeps it, in order, until the event thread takes it: however long the event thread is busy,
// a burst never overflows the kernel's buffer.
class UdpEndpoint : public QObject {
    Q_OBJECT
public:
    // `LocalIP` is taken from the host's interfaces after the bind.
    explicit UdpEndpoint(QObject* parent = nullptr);
    // `LocalIP` is always `localAddress` (the tests use 127.0.0.1).
    explicit UdpEndpoint(const QHostAddress& localAddress, QObject* parent = nullptr);
    ~UdpEndpoint() override;
    UdpEndpoint(const UdpEndpoint&) = delete;
    UdpEndpoint& operator=(const UdpEndpoint&) = delete;

    // Binds every IPv4 interface at the port that `portText` gives in decimal (0 to 65535).
    Outcome bind(const QString& portText);
    bool isBound() const { return m_bound; }
    QString localIP() const { return m_localIP; }
    int localPort() const { return m_localPort; }

    // The destination of the following sends. `host` must be a dotted IPv4 address.
    void setRemote(const QString& host, qint32 port);
    // Exactly one datagram holding `text`, encoded, to the destination in force.
    Outcome sendData(const QString& text);

    // The oldest arrival not yet taken; false when there is none.
    bool takeDatagram(Datagram& datagram);

signals:
    // New arrivals are waiting to be taken. Emitted on the event thread.
    void dataArrival();

private:
    // The socket itself, made at the first bind or send.
    Outcome open();
    // The receiving thread.
    void receive();
    void keep(Datagram datagram, qint64 cost);
    void announceArrivals();

    int m_socket = -1;
    // Wakes the receiving thread to end it.
    int m_stop = -1;
    bool m_bound = false;
    int m_localPort = 0;
    QHostAddress m_fixedLocalAddress;
    QString m_localIP;
    QString m_remoteHost;
    qint32 m_remotePort = 0;
    std::thread m_receiver;

    // Shared with the receiving thread.
    std::mutex m_mutex;
    std::deque<std::pair<Datagram, qint64>> m_arrivals;
    qint64 m_keptBytes = 0;
    bool m_announced = false;
};
