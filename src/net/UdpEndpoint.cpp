#include "UdpEndpoint.h"

#include "LocalAddress.h"
#include "text/Cp932.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <malloc.h>

namespace {

// Asked of the kernel as a reserve for the moments the receiving thread is behind: four senders
// on loopback outrun one receiving thread by a third, and each small datagram costs the kernel
// about 1 KB, so a burst of a million needs a few hundred megabytes of kernel memory while it
// lasts. Where the process may (CAP_NET_ADMIN) it gets this; elsewhere Linux caps it at
// net.core.rmem_max, which an operator may raise for the same effect.
constexpr int kReceiveBufferBytes = 256 * 1024 * 1024;

// Ports the system chooses, one after the other, while each is taken before it is bound.
constexpr int kChosenPortAttempts = 8;

// The port text in decimal, 0 to 65535; -1 for anything else.
int parsePort(const QString& text) {
    if (text.isEmpty() || text.size() > 10) {
        return -1;
    }
    qint64 value = 0;
    for (QChar c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= 65535 ? static_cast<int>(value) : -1;
}

Outcome systemFailure() {
    return Outcome::failure(qt_error_string(errno));
}

}  // namespace

UdpEndpoint::UdpEndpoint(QObject* parent) : UdpEndpoint(QHostAddress(), parent) {}

UdpEndpoint::UdpEndpoint(const QHostAddress& localAddress, QObject* parent)
    : UdpEndpoint(localAddress, ArrivalLimits(), parent) {}

UdpEndpoint::UdpEndpoint(const QHostAddress& localAddress, ArrivalLimits limits, QObject* parent)
    : QObject(parent),
      m_fixedLocalAddress(localAddress),
      m_queue(limits),
      m_receivers(m_queue, [this] {
          QMetaObject::invokeMethod(this, &UdpEndpoint::announceArrivals, Qt::QueuedConnection);
      }) {}

UdpEndpoint::~UdpEndpoint() {
    m_receivers.stop();
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

Outcome UdpEndpoint::open() {
    if (m_socket >= 0) {
        return Outcome::success();
    }
    m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return m_socket >= 0 ? Outcome::success() : systemFailure();
}

Outcome UdpEndpoint::bind(const QString& portText) {
    if (m_bound) {
        return Outcome::failure(tr("the server is already bound to a port"));
    }
    const int port = parsePort(portText);
    if (port < 0) {
        return Outcome::failure(tr("\"%1\" is not a port number from 0 to 65535").arg(portText));
    }
    // A port the system chose may be taken by another program before the group has bound it:
    // then another is chosen.
    for (int attempt = 1;; ++attempt) {
        if (const Outcome opened = open(); !opened.ok()) {
            return opened;
        }
        const Outcome bound = m_receivers.bind(m_socket, port, kReceiveBufferBytes);
        if (bound.ok()) {
            break;
        }
        const bool taken = errno == EADDRINUSE;
        // A socket that got as far as the port must not keep it: the next use opens another.
        ::close(m_socket);
        m_socket = -1;
        if (port != 0 || !taken || attempt == kChosenPortAttempts) {
            return bound;
        }
    }
    sockaddr_in own{};
    socklen_t length = sizeof own;
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&own), &length);
    m_localPort = ntohs(own.sin_port);

    const QString localIP =
        m_fixedLocalAddress.isNull() ? findLocalAddress() : m_fixedLocalAddress.toString();
    m_bound = true;
    m_localIP = localIP;
    return Outcome::success();
}

void UdpEndpoint::setRemote(const QString& host, qint32 port) {
    m_remoteHost = host;
    m_remotePort = port;
}

// Only dotted addresses: a name look-up would block the event thread. The system's own parser
// has the last word: text it does not take must never leave an unset address behind, which would
// send the datagram to this host.
Outcome UdpEndpoint::destination(sockaddr_in& to) const {
    to = {};
    to.sin_family = AF_INET;
    if (!isDottedIPv4(m_remoteHost) ||
        inet_pton(AF_INET, m_remoteHost.toLatin1().constData(), &to.sin_addr) != 1) {
        return Outcome::failure(tr("\"%1\" is not a dotted IPv4 address").arg(m_remoteHost));
    }
    if (m_remotePort < 1 || m_remotePort > 65535) {
        return Outcome::failure(tr("%1 is not a port number from 1 to 65535").arg(m_remotePort));
    }
    to.sin_port = htons(static_cast<quint16>(m_remotePort));
    return Outcome::success();
}

Outcome UdpEndpoint::sendData(const QString& text) {
    sockaddr_in to{};
    if (const Outcome aimed = destination(to); !aimed.ok()) {
        const Outcome flushed = m_burst.flush(m_socket);
        return flushed.ok() ? aimed : flushed;
    }
    if (const Outcome opened = open(); !opened.ok()) {
        return opened;
    }
    if (!m_burst.isOpen()) {
        return sendNow(Cp932::encode(text), to);
    }
    return m_burst.add(m_socket, Cp932::encode(text), to);
}

Outcome UdpEndpoint::sendNow(const QByteArray& bytes, const sockaddr_in& to) {
    const ssize_t sent = ::sendto(m_socket, bytes.constData(), static_cast<size_t>(bytes.size()), 0,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent != bytes.size()) {
        return sent < 0 ? systemFailure() : Outcome::failure(tr("the datagram was cut"));
    }
    return Outcome::success();
}

void UdpEndpoint::beginBurst() {
    m_burst.begin();
}

Outcome UdpEndpoint::endBurst() {
    return m_burst.end(m_socket);
}

bool UdpEndpoint::takeBatch(ReceivedBatch& batch) {
    bool released = false;
    const bool taken = m_queue.take(batch, released);
    if (released) {
        // The flood's batches went back to the allocator; from there to the system.
        malloc_trim(0);
    }
    return taken;
}

bool UdpEndpoint::takeDatagram(Datagram& datagram) {
    if (m_readingNext >= m_reading.count()) {
        m_readingNext = 0;
        if (!takeBatch(m_reading)) {
            return false;
        }
    }
    datagram = {Cp932::decode(m_reading.bytes(m_readingNext)), m_reading.source(m_readingNext)};
    ++m_readingNext;
    return true;
}

DropCounts UdpEndpoint::drops() const {
    return {m_queue.droppedFull(), m_receivers.kernelDrops()};
}

void UdpEndpoint::collectReceived() {
    m_receivers.stop();
}

qint64 UdpEndpoint::stopReceiving() {
    m_receivers.stop();
    const qint64 discarded = m_queue.discardAll() + (m_reading.count() - m_readingNext);
    m_reading.clear();
    m_readingNext = 0;
    if (m_socket < 0 || !m_bound) {
        return discarded;
    }
    return discarded + m_receivers.discardKernelBuffer();
}

void UdpEndpoint::announceArrivals() {
    m_queue.announced();
    emit dataArrival();
}
