#include "ReceiverGroup.h"

#include "ReceiveBufferRequest.h"

#include <QFile>
#include <QSet>

#include <linux/filter.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <utility>

namespace {

Outcome systemFailure() {
    return Outcome::failure(qt_error_string(errno));
}

sockaddr_in anyAddress(int port) {
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_port = htons(static_cast<quint16>(port));
    own.sin_addr.s_addr = htonl(INADDR_ANY);
    return own;
}

bool bindTo(int socket, int port) {
    const sockaddr_in own = anyAddress(port);
    return ::bind(socket, reinterpret_cast<const sockaddr*>(&own), sizeof own) == 0;
}

// Whether a socket other than `ours` is bound to `port` of every IPv4 interface in this network
// namespace, by the kernel's table. Beside the group, only a socket that shares the port the same
// way can be there: any other that holds the port keeps the group's first bind out. Sockets are
// told apart by their inodes, since a table read while other programs bind may list a line twice.
bool anotherOnEveryInterface(int port, const std::vector<int>& ours) {
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly)) {
        return false;
    }
    QSet<QByteArray> own;
    for (const int socket : ours) {
        struct stat status {};
        if (::fstat(socket, &status) == 0) {
            own.insert(QByteArray::number(quint64(status.st_ino)));
        }
    }
    // "sl local_address rem_address st tx_queue:rx_queue tr:when retrnsmt uid timeout inode ...",
    // the address as hexadecimal ADDRESS:PORT.
    const QByteArray wanted =
        "00000000:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 9 && fields[1] == wanted && !own.contains(fields[9])) {
            return true;
        }
    }
    return false;
}

// A port that nobody holds, chosen by the system; 0 on a failure.
int freePort() {
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return 0;
    }
    sockaddr_in own{};
    socklen_t length = sizeof own;
    const bool chosen =
        bindTo(probe, 0) && ::getsockname(probe, reinterpret_cast<sockaddr*>(&own), &length) == 0;
    ::close(probe);
    return chosen ? ntohs(own.sin_port) : 0;
}

// Closes every socket but the first, which stays alone.
void closeOthers(std::vector<int>& sockets) {
    for (std::size_t i = 1; i < sockets.size(); ++i) {
        ::close(sockets[i]);
    }
    sockets.resize(1);
}

// The kernel picks the group's socket by the datagram's source address, the same one for every
// datagram of a host whatever its port.
bool shareBySource(int socket) {
    sock_filter code[] = {
        {BPF_LD | BPF_W | BPF_ABS, 0, 0, static_cast<__u32>(SKF_NET_OFF + 12)},
        {BPF_ALU | BPF_MOD | BPF_K, 0, 0, ReceiverGroup::kSockets},
        {BPF_RET | BPF_A, 0, 0, 0},
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(code)), code};
    const int on = 1;
    return ::setsockopt(socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0 &&
           ::setsockopt(socket, SOL_SOCKET, SO_ATTACH_REUSEPORT_CBPF, &program, sizeof program) ==
               0;
}

// The group's other sockets, ready to share the port; `socket` alone where they can not all be
// made.
std::vector<int> openOthers(int socket) {
    std::vector<int> sockets{socket};
    const int on = 1;
    for (int i = 1; i < ReceiverGroup::kSockets; ++i) {
        const int other = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (other < 0 || ::setsockopt(other, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0) {
            if (other >= 0) {
                ::close(other);
            }
            closeOthers(sockets);
            break;
        }
        sockets.push_back(other);
    }
    return sockets;
}

}  // namespace

ReceiverGroup::ReceiverGroup(ArrivalQueue& queue, std::function<void()> announce)
    : m_queue(queue), m_announce(std::move(announce)) {}

ReceiverGroup::~ReceiverGroup() {
    stop();
    for (const auto& member : m_members) {
        if (member->owned) {
            ::close(member->socket);
        }
    }
}

Outcome ReceiverGroup::bind(int socket, int port, int receiveBufferBytes) {
    // A socket that shares would be given a port that another program shares the same way.
    if (port == 0 && (port = freePort()) == 0) {
        return systemFailure();
    }
    std::vector<int> sockets{socket};
    if (shareBySource(socket)) {
        sockets = openOthers(socket);
    } else {
        const int off = 0;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEPORT, &off, sizeof off);
    }
    if (!bindTo(socket, port)) {
        const Outcome failed = systemFailure();
        closeOthers(sockets);
        return failed;
    }
    for (std::size_t i = 1; i < sockets.size(); ++i) {
        // Alone, the endpoint's socket takes every datagram: the source address picks among
        // the whole group only.
        if (!bindTo(sockets[i], port)) {
            closeOthers(sockets);
            break;
        }
    }
    // Another program of the same user may have shared the port the same way; then the port is
    // in use, as for any other program that holds it.
    if (anotherOnEveryInterface(port, sockets)) {
        closeOthers(sockets);
        errno = EADDRINUSE;
        return systemFailure();
    }
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        requestReceiveBuffer(sockets[i], receiveBufferBytes);
        auto member = std::make_unique<Member>(m_queue, m_announce);
        member->socket = sockets[i];
        member->owned = i > 0;
        m_members.push_back(std::move(member));
    }
    for (const auto& member : m_members) {
        if (const Outcome started = member->thread.start(member->socket); !started.ok()) {
            return started;
        }
    }
    return Outcome::success();
}

void ReceiverGroup::stop() {
    for (const auto& member : m_members) {
        member->thread.stop();
    }
}

qint64 ReceiverGroup::discardKernelBuffer() {
    qint64 discarded = 0;
    for (const auto& member : m_members) {
        discarded += member->thread.discardKernelBuffer();
    }
    return discarded;
}

qint64 ReceiverGroup::kernelDrops() const {
    qint64 drops = 0;
    for (const auto& member : m_members) {
        drops += member->drops.count();
    }
    return drops;
}
