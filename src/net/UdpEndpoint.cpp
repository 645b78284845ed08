#include "UdpEndpoint.h"

#include "LocalAddress.h"
#include "text/Cp932.h"

#include <arpa/inet.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <malloc.h>

namespace {

// Asked of the kernel as a reserve for the moments the receiving thread is behind: four senders
// on loopback outrun one receiving thread by a third, and each small datagram costs the kernel
// about 1 KB, so a burst of a million needs a few hundred megabytes of kernel memory while it
// lasts. Where the process may (CAP_NET_ADMIN) it gets this; elsewhere Linux caps it at
// net.core.rmem_max, which an operator may raise for the same effect.
constexpr int kReceiveBufferBytes = 256 * 1024 * 1024;
// Room for the largest UDP payload (65,507 bytes) and then some.
constexpr std::size_t kLargestDatagram = 65536;
// Datagrams per receive call: enough to take a flood at the kernel's pace with one lock and at
// most one wake-up of the event thread per batch.
constexpr int kBatchDatagrams = 64;
// The sweep of the kernel's buffer at the end stops after this many, so that a flood cannot
// keep it going.
constexpr qint64 kMostSweptDatagrams = 1 << 17;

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

// The storage of one receive call, made once per thread: the datagrams land here and are copied,
// compactly, into a batch of the queue.
class ReceiveBuffers {
public:
    ReceiveBuffers() : m_storage(kBatchDatagrams * kLargestDatagram) {
        for (int i = 0; i < kBatchDatagrams; ++i) {
            m_vectors[i] = {m_storage.data() + i * kLargestDatagram, kLargestDatagram};
        }
    }

    // Up to kBatchDatagrams datagrams without waiting; 0 when none waits or on an error.
    int receive(int socket) {
        for (int i = 0; i < kBatchDatagrams; ++i) {
            msghdr& header = m_messages[i].msg_hdr;
            header = {};
            header.msg_name = &m_sources[i];
            header.msg_namelen = sizeof m_sources[i];
            header.msg_iov = &m_vectors[i];
            header.msg_iovlen = 1;
            header.msg_control = m_controls[i];
            header.msg_controllen = sizeof m_controls[i];
        }
        const int count = ::recvmmsg(socket, m_messages, kBatchDatagrams, MSG_DONTWAIT, nullptr);
        return count > 0 ? count : 0;
    }

    // Appends the `count` datagrams received to `batch`; the kernel's drop counter as the last of
    // them carried it, or `drops` as given when none did.
    void collect(int count, ReceivedBatch& batch, quint32& drops) const {
        std::size_t bytes = 0;
        for (int i = 0; i < count; ++i) {
            bytes += m_messages[i].msg_len;
        }
        batch.reserve(count, bytes);
        for (int i = 0; i < count; ++i) {
            const mmsghdr& message = m_messages[i];
            batch.append(static_cast<const char*>(m_vectors[i].iov_base), message.msg_len,
                         ntohl(m_sources[i].sin_addr.s_addr));
            auto* header = const_cast<msghdr*>(&message.msg_hdr);
            for (cmsghdr* control = CMSG_FIRSTHDR(header); control != nullptr;
                 control = CMSG_NXTHDR(header, control)) {
                if (control->cmsg_level == SOL_SOCKET && control->cmsg_type == SO_RXQ_OVFL) {
                    std::memcpy(&drops, CMSG_DATA(control), sizeof drops);
                }
            }
        }
    }

private:
    std::vector<char> m_storage;
    mmsghdr m_messages[kBatchDatagrams] = {};
    iovec m_vectors[kBatchDatagrams] = {};
    sockaddr_in m_sources[kBatchDatagrams] = {};
    alignas(cmsghdr) char m_controls[kBatchDatagrams][CMSG_SPACE(sizeof(quint32))] = {};
};

}  // namespace

UdpEndpoint::UdpEndpoint(QObject* parent) : UdpEndpoint(QHostAddress(), parent) {}

UdpEndpoint::UdpEndpoint(const QHostAddress& localAddress, QObject* parent)
    : UdpEndpoint(localAddress, ArrivalLimits(), parent) {}

UdpEndpoint::UdpEndpoint(const QHostAddress& localAddress, ArrivalLimits limits, QObject* parent)
    : QObject(parent), m_fixedLocalAddress(localAddress), m_queue(limits) {}

UdpEndpoint::~UdpEndpoint() {
    endReceiver();
    if (m_stop >= 0) {
        ::close(m_stop);
    }
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

void UdpEndpoint::endReceiver() {
    if (!m_receiver.joinable()) {
        return;
    }
    const quint64 one = 1;
    if (::write(m_stop, &one, sizeof one) == sizeof one) {
        m_receiver.join();
    } else {
        m_receiver.detach();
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
    setReceiveBuffer();
    // Every arrival then carries the kernel's count of datagrams dropped for want of room.
    const int on = 1;
    ::setsockopt(m_socket, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);

    m_stop = ::eventfd(0, EFD_CLOEXEC);
    if (m_stop < 0) {
        return systemFailure();
    }
    m_bound = true;
    m_localIP = m_fixedLocalAddress.isNull() ? findLocalAddress() : m_fixedLocalAddress.toString();
    m_receiver = std::thread([this] { receive(); });
    return Outcome::success();
}

void UdpEndpoint::setReceiveBuffer() {
    if (::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUFFORCE, &kReceiveBufferBytes,
                     sizeof kReceiveBufferBytes) != 0) {
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes,
                     sizeof kReceiveBufferBytes);
    }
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
        return Outcome::failure(
            QStringLiteral("\"%1\" is not a dotted IPv4 address").arg(m_remoteHost));
    }
    if (m_remotePort < 1 || m_remotePort > 65535) {
        return Outcome::failure(
            QStringLiteral("%1 is not a port number from 1 to 65535").arg(m_remotePort));
    }
    to.sin_port = htons(static_cast<quint16>(m_remotePort));
    return Outcome::success();
}

Outcome UdpEndpoint::sendData(const QString& text) {
    sockaddr_in to{};
    if (const Outcome aimed = destination(to); !aimed.ok()) {
        const Outcome flushed = flushBurst();
        return flushed.ok() ? aimed : flushed;
    }
    if (const Outcome opened = open(); !opened.ok()) {
        return opened;
    }
    if (!m_inBurst) {
        return sendNow(Cp932::encode(text), to);
    }
    m_burstBytes.push_back(Cp932::encode(text));
    m_burstDestinations.push_back(to);
    return static_cast<int>(m_burstBytes.size()) < kBatchDatagrams ? Outcome::success()
                                                                   : flushBurst();
}

Outcome UdpEndpoint::sendNow(const QByteArray& bytes, const sockaddr_in& to) {
    const ssize_t sent = ::sendto(m_socket, bytes.constData(), static_cast<size_t>(bytes.size()), 0,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent != bytes.size()) {
        return sent < 0 ? systemFailure()
                        : Outcome::failure(QStringLiteral("the datagram was cut"));
    }
    return Outcome::success();
}

void UdpEndpoint::beginBurst() {
    m_inBurst = true;
}

Outcome UdpEndpoint::endBurst() {
    const Outcome flushed = flushBurst();
    m_inBurst = false;
    return flushed;
}

Outcome UdpEndpoint::flushBurst() {
    const std::size_t count = m_burstBytes.size();
    std::vector<iovec> vectors(count);
    std::vector<mmsghdr> messages(count);
    for (std::size_t i = 0; i < count; ++i) {
        vectors[i] = {m_burstBytes[i].data(), static_cast<size_t>(m_burstBytes[i].size())};
        messages[i].msg_hdr.msg_name = &m_burstDestinations[i];
        messages[i].msg_hdr.msg_namelen = sizeof m_burstDestinations[i];
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    Outcome outcome = Outcome::success();
    // The kernel stops at the first failure; the call after it reports that one.
    for (std::size_t sent = 0; sent < count && outcome.ok();) {
        const int done =
            ::sendmmsg(m_socket, messages.data() + sent, static_cast<unsigned>(count - sent), 0);
        if (done < 0) {
            outcome = systemFailure();
            break;
        }
        for (int i = 0; i < done; ++i) {
            if (messages[sent + static_cast<std::size_t>(i)].msg_len !=
                vectors[sent + static_cast<std::size_t>(i)].iov_len) {
                outcome = Outcome::failure(QStringLiteral("the datagram was cut"));
            }
        }
        sent += static_cast<std::size_t>(done);
    }
    m_burstBytes.clear();
    m_burstDestinations.clear();
    return outcome;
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
    return {m_queue.droppedFull(), m_kernelDrops.load()};
}

void UdpEndpoint::collectReceived() {
    endReceiver();
}

qint64 UdpEndpoint::stopReceiving() {
    endReceiver();
    qint64 discarded = m_queue.discardAll() + (m_reading.count() - m_readingNext);
    m_reading.clear();
    m_readingNext = 0;
    if (m_socket < 0 || !m_bound) {
        return discarded;
    }
    const auto buffers = std::make_unique<ReceiveBuffers>();
    for (int count = 0;
         discarded < kMostSweptDatagrams && (count = buffers->receive(m_socket)) > 0;) {
        discarded += count;
    }
    noteKernelDrops();
    return discarded;
}

// Waits for arrivals and takes all that the kernel holds, batch by batch, until the endpoint
// ends.
void UdpEndpoint::receive() {
    const auto buffers = std::make_unique<ReceiveBuffers>();
    ReceivedBatch batch;
    quint32 kernelDrops = 0;
    pollfd waiting[2] = {{m_socket, POLLIN, 0}, {m_stop, POLLIN, 0}};
    for (;;) {
        if (::poll(waiting, 2, -1) < 0) {
            if (errno == EINTR || errno == ENOMEM) {
                continue;
            }
            return;
        }
        // Asked to end, it first queues what the kernel still holds: a sender handed that over
        // before the end, so it counts as received.
        const bool ending = waiting[1].revents != 0;
        for (qint64 count = 0, swept = 0;
             (!ending || swept < kMostSweptDatagrams) && (count = buffers->receive(m_socket)) > 0;
             swept += count) {
            buffers->collect(int(count), batch, kernelDrops);
            m_kernelDrops.store(kernelDrops);
            if (m_queue.push(batch)) {
                QMetaObject::invokeMethod(this, &UdpEndpoint::announceArrivals,
                                          Qt::QueuedConnection);
            }
        }
        if (ending) {
            return;
        }
        // A drop that no arrival will report is told as if something had arrived.
        if (noteKernelDrops()) {
            QMetaObject::invokeMethod(this, &UdpEndpoint::announceArrivals, Qt::QueuedConnection);
        }
    }
}

// The kernel's count as it stands: the arrivals carry it only up to the last of them, and drops
// after it would wait for the next datagram to be known.
bool UdpEndpoint::noteKernelDrops() {
    quint32 memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    if (::getsockopt(m_socket, SOL_SOCKET, SO_MEMINFO, memory, &length) != 0 ||
        length <= SK_MEMINFO_DROPS * sizeof(quint32) ||
        memory[SK_MEMINFO_DROPS] <= m_kernelDrops.load()) {
        return false;
    }
    m_kernelDrops.store(memory[SK_MEMINFO_DROPS]);
    return true;
}

void UdpEndpoint::announceArrivals() {
    m_queue.announced();
    emit dataArrival();
}
