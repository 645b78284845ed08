#include "UdpEndpoint.h"

#include "LocalAddress.h"
#include "text/Cp932.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Asked of the kernel as a reserve for the moments the receiving thread waits for the CPU;
// Linux caps it at net.core.rmem_max.
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
// Room for the largest UDP payload (65,507 bytes) and then some.
constexpr qint64 kLargestDatagram = 65536;
// What the kept arrivals may take of memory, counted roughly; a flood beyond it is dropped as
// the kernel would drop it, rather than exhausting the memory.
constexpr qint64 kMostKeptBytes = 256 * 1024 * 1024;
constexpr qint64 kCostPerDatagram = 160;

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

QString dotted(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

}  // namespace

UdpEndpoint::UdpEndpoint(QObject* parent) : UdpEndpoint(QHostAddress(), parent) {}

UdpEndpoint::UdpEndpoint(const QHostAddress& localAddress, QObject* parent)
    : QObject(parent), m_fixedLocalAddress(localAddress) {}

UdpEndpoint::~UdpEndpoint() {
    if (m_receiver.joinable()) {
        const quint64 one = 1;
        if (::write(m_stop, &one, sizeof one) == sizeof one) {
            m_receiver.join();
        } else {
            m_receiver.detach();
        }
    }
    if (m_stop >= 0) {
        ::close(m_stop);
    }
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
        return Outcome::failure(QStringLiteral("the server is already bound to a port"));
    }
    const int port = parsePort(portText);
    if (port < 0) {
        return Outcome::failure(
            QStringLiteral("\"%1\" is not a port number from 0 to 65535").arg(portText));
    }
    if (const Outcome opened = open(); !opened.ok()) {
        return opened;
    }
    // No address sharing: a port in use must fail, never be split with another program.
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_port = htons(static_cast<quint16>(port));
    own.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0) {
        return systemFailure();
    }
    socklen_t length = sizeof own;
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&own), &length);
    m_localPort = ntohs(own.sin_port);
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);

    m_stop = ::eventfd(0, EFD_CLOEXEC);
    if (m_stop < 0) {
        return systemFailure();
    }
    m_bound = true;
    m_localIP = m_fixedLocalAddress.isNull() ? findLocalAddress() : m_fixedLocalAddress.toString();
    m_receiver = std::thread([this] { receive(); });
    return Outcome::success();
}

void UdpEndpoint::setRemote(const QString& host, qint32 port) {
    m_remoteHost = host;
    m_remotePort = port;
}

Outcome UdpEndpoint::sendData(const QString& text) {
    // Only dotted addresses: a name look-up would block the event thread.
    if (!isDottedIPv4(m_remoteHost)) {
        return Outcome::failure(
            QStringLiteral("\"%1\" is not a dotted IPv4 address").arg(m_remoteHost));
    }
    if (m_remotePort < 1 || m_remotePort > 65535) {
        return Outcome::failure(
            QStringLiteral("%1 is not a port number from 1 to 65535").arg(m_remotePort));
    }
    if (const Outcome opened = open(); !opened.ok()) {
        return opened;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<quint16>(m_remotePort));
    inet_pton(AF_INET, m_remoteHost.toLatin1().constData(), &to.sin_addr);
    const QByteArray bytes = Cp932::encode(text);
    const ssize_t sent = ::sendto(m_socket, bytes.constData(), static_cast<size_t>(bytes.size()), 0,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent != bytes.size()) {
        return sent < 0 ? systemFailure()
                        : Outcome::failure(QStringLiteral("the datagram was cut"));
    }
    return Outcome::success();
}

bool UdpEndpoint::takeDatagram(Datagram& datagram) {
    const std::lock_guard lock(m_mutex);
    if (m_arrivals.empty()) {
        return false;
    }
    datagram = std::move(m_arrivals.front().first);
    m_keptBytes -= m_arrivals.front().second;
    m_arrivals.pop_front();
    return true;
}

// Waits for arrivals and takes all that the kernel holds, until the endpoint ends.
void UdpEndpoint::receive() {
    QByteArray buffer(kLargestDatagram, Qt::Uninitialized);
    pollfd waiting[2] = {{m_socket, POLLIN, 0}, {m_stop, POLLIN, 0}};
    for (;;) {
        if (::poll(waiting, 2, -1) < 0) {
            if (errno == EINTR || errno == ENOMEM) {
                continue;
            }
            return;
        }
        if (waiting[1].revents != 0) {
            return;
        }
        for (;;) {
            sockaddr_in sender{};
            socklen_t length = sizeof sender;
            const ssize_t size =
                ::recvfrom(m_socket, buffer.data(), static_cast<size_t>(buffer.size()),
                           MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &length);
            if (size < 0) {
                break;
            }
            keep({Cp932::decode(QByteArrayView(buffer.constData(), size)), dotted(sender)},
                 2 * size + kCostPerDatagram);
        }
    }
}

// On the receiving thread: one announcement stands for every arrival until it is delivered.
void UdpEndpoint::keep(Datagram datagram, qint64 cost) {
    const std::lock_guard lock(m_mutex);
    if (m_keptBytes + cost > kMostKeptBytes) {
        return;
    }
    m_arrivals.emplace_back(std::move(datagram), cost);
    m_keptBytes += cost;
    if (!m_announced) {
        m_announced = true;
        QMetaObject::invokeMethod(this, &UdpEndpoint::announceArrivals, Qt::QueuedConnection);
    }
}

void UdpEndpoint::announceArrivals() {
    {
        const std::lock_guard lock(m_mutex);
        m_announced = false;
    }
    emit dataArrival();
}
