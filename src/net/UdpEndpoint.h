#pragma once

#include "net/ArrivalQueue.h"
#include "net/BurstSender.h"
#include "net/ReceivedBatch.h"
#include "net/ReceiverGroup.h"
#include "text/Outcome.h"

#include <QHostAddress>
#include <QObject>

#include <netinet/in.h>

// One datagram as it arrived: its text and the dotted IPv4 address it came from.
struct Datagram {
    QString text;
    QString source;
};

// Datagrams that arrived but were never handed to the event thread, by cause.
struct DropCounts {
    // The queue was full.
    qint64 queueFull = 0;
    // The kernel's receive buffer was full (the socket's own drop counter).
    qint64 kernel = 0;

    qint64 total() const { return queueFull + kernel; }
};

// The server's one UDP socket. Bound once, never closed; one destination that stays set between
// sends. A thread of the endpoint's own (ReceivingThread) keeps the arrivals, undecoded and in
// order, until the event thread takes them.
class UdpEndpoint : public QObject {
    Q_OBJECT
public:
    // `LocalIP` is taken from the host's interfaces after the bind.
    explicit UdpEndpoint(QObject* parent = nullptr);
    // `LocalIP` is always `localAddress` (the tests use 127.0.0.1).
    explicit UdpEndpoint(const QHostAddress& localAddress, QObject* parent = nullptr);
    // The same with other limits for the arrivals that wait (a few tests use small ones).
    UdpEndpoint(const QHostAddress& localAddress, ArrivalLimits limits, QObject* parent = nullptr);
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
    // The sends until `endBurst` go out together, in order, a batch per system call: a join's
    // burst to a thousand members. A failed send still ends the burst there: what came before it
    // has gone out, nothing after it goes, and that send (or `endBurst`) reports the failure.
    void beginBurst();
    Outcome endBurst();

    // The oldest arrivals not yet taken, as they came off the socket together, in place of
    // `batch`; false when there are none. Use this or `takeDatagram`, not both.
    bool takeBatch(ReceivedBatch& batch);
    // The oldest arrival not yet taken, decoded; false when there is none.
    bool takeDatagram(Datagram& datagram);

    DropCounts drops() const;
    // Arrivals queued since the bind; the ones queued up to now are taken once `takenCount`
    // reaches this.
    qint64 queuedCount() const { return m_queue.pushedTotal(); }
    qint64 takenCount() const { return m_queue.takenTotal(); }
    // The end begins: the receiving thread stops, after it has queued what the kernel's buffer
    // still held, so that everything received before the end can be handled.
    void collectReceived();
    // Ends the receiving for good: what still waits, in the queue or in the kernel's buffer, is
    // thrown away; returns how many datagrams that was.
    qint64 stopReceiving();

signals:
    // New arrivals are waiting to be taken. Emitted on the event thread.
    void dataArrival();

private:
    // The socket itself, made at the first bind or send.
    Outcome open();
    // The destination in force as a socket address; a failure names what is wrong with it.
    Outcome destination(sockaddr_in& to) const;
    Outcome sendNow(const QByteArray& bytes, const sockaddr_in& to);
    void announceArrivals();

    int m_socket = -1;
    bool m_bound = false;
    int m_localPort = 0;
    QHostAddress m_fixedLocalAddress;
    QString m_localIP;
    QString m_remoteHost;
    qint32 m_remotePort = 0;
    ArrivalQueue m_queue;
    // After the queue, which its threads use until they stop.
    ReceiverGroup m_receivers;
    BurstSender m_burst;
    // What `takeDatagram` reads from.
    ReceivedBatch m_reading;
    int m_readingNext = 0;
};
