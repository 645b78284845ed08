#include "ReceivingThread.h"

#include "KernelDropCounter.h"
#include "ReceiveBuffers.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace {

// The sweep of the kernel's buffer at the end stops after this many, so that a flood cannot
// keep it going.
constexpr qint64 kMostSweptDatagrams = 1 << 17;
// The last sweep, which only counts: a receive buffer of 256 MiB holds about half a million of
// the smallest datagrams.
constexpr qint64 kMostDiscardedDatagrams = 1 << 20;
// How often a full queue is looked at again.
constexpr int kRoomWaitMs = 1;
// The queue's working depth.
constexpr qint64 kWorkingBytes = 16 * 1024 * 1024;

}  // namespace

ReceivingThread::ReceivingThread(ArrivalQueue& queue, KernelDropCounter& kernelDrops,
                                 std::function<void()> announce)
    : m_queue(queue), m_kernelDrops(kernelDrops), m_announce(std::move(announce)) {}

ReceivingThread::~ReceivingThread() {
    stop();
    if (m_stop >= 0) {
        ::close(m_stop);
    }
}

Outcome ReceivingThread::start(int socket) {
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    if (m_stop < 0) {
        return Outcome::failure(qt_error_string(errno));
    }
    m_socket = socket;
    m_thread = std::thread([this] { receive(); });
    return Outcome::success();
}

void ReceivingThread::stop() {
    if (!m_thread.joinable()) {
        return;
    }
    const quint64 one = 1;
    if (::write(m_stop, &one, sizeof one) == sizeof one) {
        m_thread.join();
    } else {
        m_thread.detach();
    }
}

qint64 ReceivingThread::discardKernelBuffer() {
    const auto buffers = std::make_unique<ReceiveBuffers>();
    qint64 discarded = 0;
    for (int count = 0;
         discarded < kMostDiscardedDatagrams && (count = buffers->receive(m_socket)) > 0;) {
        discarded += count;
    }
    m_kernelDrops.noteCurrent(m_socket);
    return discarded;
}

// A full queue is no reason to drop: the datagrams wait in the kernel's buffer, which drops and
// counts what it can not hold, until the event thread has made room. None when asked to end.
ArrivalRoom ReceivingThread::waitForRoom() {
    pollfd stop{m_stop, POLLIN, 0};
    for (;;) {
        // Beyond a working depth the queue grows only once the kernel's buffer is half full: what
        // waits there costs no copy and no memory of the program's, and the queue the event
        // thread reads stays short, its memory reused while still in the processor's caches.
        bool halfFull = false;
        m_kernelDrops.noteCurrent(m_socket, &halfFull);
        if (halfFull || m_queue.waitingBytes() < kWorkingBytes) {
            if (const ArrivalRoom room = m_queue.keepRoom(ReceiveBuffers::kDatagrams,
                                                          qint64{ReceiveBuffers::kLargestDatagram});
                room.datagrams > 0) {
                return room;
            }
        }
        if (::poll(&stop, 1, kRoomWaitMs) > 0) {
            return {};
        }
    }
}

// Waits for arrivals and takes all that the kernel holds, batch by batch, until asked to end.
void ReceivingThread::receive() {
    const auto buffers = std::make_unique<ReceiveBuffers>();
    ReceivedBatch batch;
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
        for (qint64 swept = 0;;) {
            // The end's sweep takes what fits and drops the rest, counted.
            const ArrivalRoom room =
                !ending ? waitForRoom()
                        : ArrivalRoom{swept < kMostSweptDatagrams ? ReceiveBuffers::kDatagrams : 0};
            const int count = buffers->receive(m_socket, room.datagrams);
            if (count > 0) {
                buffers->collect(count, batch);
                // Read once a batch, so that drops under a flood that never empties the buffer
                // are known as they happen: the event thread looks at them after each piece of
                // handling.
                m_kernelDrops.noteCurrent(m_socket);
            }
            if (m_queue.push(batch, room)) {
                m_announce();
            }
            if (count == 0) {
                break;
            }
            swept += count;
        }
        if (ending) {
            return;
        }
        // Drops since the last batch are told as if something had arrived.
        if (m_kernelDrops.noteCurrent(m_socket)) {
            m_announce();
        }
    }
}
