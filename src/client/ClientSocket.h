#pragma once

#include "net/KernelDropCounter.h"
#include "text/Outcome.h"

#include <QObject>
#include <QUdpSocket>

#include <deque>

// The client's UDP socket, bound to the client's own address: the server admits a join only
// when it comes from the address its entry names, so the socket can not listen on every
// interface and leave the source address to the routing. Text is code page 932 on the wire.
class ClientSocket : public QObject {
    Q_OBJECT
public:
    // At most kMostPerTurn datagrams are handed on between two turns of the event loop, so that a
    // flood can not hold up the window (or the terminal); at most `mostWaiting` wait, and what
    // comes beyond them is dropped and counted, as the kernel's own buffer drops what it can not
    // hold.
    static constexpr int kMostPerTurn = 256;
    static constexpr qsizetype kMostWaiting = 4096;
    // Asked of the kernel, so that a burst from a busy server waits there rather than being
    // dropped; Linux grants at most net.core.rmem_max to an ordinary user.
    static constexpr int kReceiveBufferBytes = 32 * 1024 * 1024;

    explicit ClientSocket(QObject* parent = nullptr, qsizetype mostWaiting = kMostWaiting,
                          int receiveBufferBytes = kReceiveBufferBytes);

    // `port` 0 takes any free port; localPort() then gives the real one.
    Outcome bind(const QString& address, quint16 port);
    quint16 localPort() const { return m_socket.localPort(); }

    // One datagram holding `text`, encoded. `address` is dotted IPv4.
    Outcome send(const QString& text, const QString& address, quint16 port);

signals:
    // One datagram, decoded, in the order they came.
    void arrived(const QString& text);
    // `count` datagrams were dropped since the last time this was said, behind the ones handed
    // on before it; said at most once a turn of the event loop.
    void dropped(qint64 count);
    // `count` datagrams were dropped by the kernel, its receive buffer full, since the last time
    // this was said; said at most once a turn of the event loop.
    void lostInKernel(qint64 count);

private:
    void readPending();
    void handOn();

    QUdpSocket m_socket;
    const qsizetype m_mostWaiting;
    const int m_receiveBufferBytes;
    KernelDropCounter m_kernelDrops;
    quint32 m_kernelDropsTold = 0;
    std::deque<QByteArray> m_waiting;
    qint64 m_dropped = 0;
    bool m_handOnScheduled = false;
};
