#pragma once

#include <QtGlobal>

#include <sys/socket.h>

#include <atomic>
#include <cstring>

// The kernel's count of datagrams it dropped for want of room in the socket's receive buffer.
// Every arrival carries the count as it stood (SO_RXQ_OVFL); the socket's memory figures give it
// between arrivals. Written on the receiving thread, read on any.
class KernelDropCounter {
public:
    // From now on every arrival on `socket` carries the count.
    static void enable(int socket);
    // The count that a received message carries, into `drops`; left as it is when none.
    static void readCarried(const msghdr& message, quint32& drops) {
        auto* header = const_cast<msghdr*>(&message);
        for (cmsghdr* control = CMSG_FIRSTHDR(header); control != nullptr;
             control = CMSG_NXTHDR(header, control)) {
            if (control->cmsg_level == SOL_SOCKET && control->cmsg_type == SO_RXQ_OVFL) {
                std::memcpy(&drops, CMSG_DATA(control), sizeof drops);
            }
        }
    }
    // Room for the count in a message's control data.
    static constexpr std::size_t kControlBytes = CMSG_SPACE(sizeof(quint32));

    // The count as the last arrival of a batch carried it.
    void noteCarried(quint32 drops) { m_count.store(drops); }
    // The count as it stands on `socket`: the arrivals carry it only up to the last of them, and
    // drops after it would wait for the next datagram to be known. True when it has grown.
    bool noteCurrent(int socket);
    quint32 count() const { return m_count.load(); }

private:
    std::atomic<quint32> m_count{0};
};
