#pragma once

#include "net/KernelDropCounter.h"
#include "net/ReceivingThread.h"
#include "text/Outcome.h"

#include <functional>
#include <memory>
#include <vector>

class ArrivalQueue;

// The sockets that share the server's port, a receiving thread each, all queueing into one
// ArrivalQueue. Under many senders one socket's queue lock, taken by every sender and the
// receiver, is the limit; with several sockets the kernel hands each datagram to the one its
// source address picks, so that every host's datagrams stay on one socket and in order, and the
// event thread handles them all, as one dispatcher. The kernel's drops are counted on each
// socket and added up.
class ReceiverGroup {
public:
    // Sockets on the port, the endpoint's own included.
    static constexpr int kSockets = 4;

    ReceiverGroup(ArrivalQueue& queue, std::function<void()> announce);
    ~ReceiverGroup();
    ReceiverGroup(const ReceiverGroup&) = delete;
    ReceiverGroup& operator=(const ReceiverGroup&) = delete;

    // Binds `socket` to `port` of every IPv4 interface (0: one the system chooses), opens the
    // group's other sockets on it and starts receiving on all. A port that another socket holds
    // fails, whatever that socket allows: the port is never shared with another program. Where the
    // system can not share it within the group, `socket` receives alone.
    Outcome bind(int socket, int port, int receiveBufferBytes);
    // As ReceivingThread's.
    void stop();
    qint64 discardKernelBuffer();
    // The kernel's drops on every socket of the group.
    qint64 kernelDrops() const;
    int sockets() const { return static_cast<int>(m_members.size()); }

private:
    struct Member {
        Member(ArrivalQueue& queue, const std::function<void()>& announce)
            : thread(queue, drops, announce) {}
        int socket = -1;
        bool owned = false;
        KernelDropCounter drops;
        ReceivingThread thread;
    };

    ArrivalQueue& m_queue;
    const std::function<void()> m_announce;
    std::vector<std::unique_ptr<Member>> m_members;
};
