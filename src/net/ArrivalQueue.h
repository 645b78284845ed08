#pragma once

#include "net/ReceivedBatch.h"

#include <deque>
#include <mutex>
#include <vector>

// What may wait in an ArrivalQueue; what does not fit is dropped and counted. The defaults hold a
// burst of 1,000,000 chat datagrams of 60 bytes (about 72 MB with their slots) and twice that
// count, while a flood of the largest datagrams stays far from the memory the program may use.
struct ArrivalLimits {
    qint64 bytes = 128 * 1024 * 1024;
    qint64 datagrams = 2000000;
    // What does not fit waits in the kernel's buffer, which drops (and counts) only what it can
    // not hold; else it is taken off the socket and dropped at once.
    bool waitInKernel = true;
};

// Room an ArrivalQueue keeps for one receiving thread's next batch, so that the threads together
// never take more off their sockets than fits.
struct ArrivalRoom {
    int datagrams = 0;
    // What each datagram was given; 0 for room that was not kept (the end's sweep).
    qint64 bytesEach = 0;
};

// The arrivals that the receiving thread has taken off the socket and the event thread has not
// taken yet, batch by batch in arrival order, capped by count and by bytes. Shared by the two
// threads: one lock per batch, never per datagram.
class ArrivalQueue {
public:
    explicit ArrivalQueue(ArrivalLimits limits = {}) : m_limits(limits) {}

    // On a receiving thread: queues what of `batch` fits, gives back what `room` kept, and hands
    // back an empty batch in its place. True when the event thread must be told, which happens
    // once until `announced`.
    bool push(ReceivedBatch& batch, ArrivalRoom room = {});
    // On a receiving thread: keeps room for up to `most` datagrams of up to `largest` bytes, as
    // many as fit for certain (at least 1 while nothing waits or is kept); none when the queue
    // is full. A receiving thread then takes no more off its socket and leaves the rest in the
    // kernel's buffer until the event thread has made room.
    ArrivalRoom keepRoom(int most, qint64 largest);
    // On the event thread: the told arrivals are being looked at.
    void announced();
    // On the event thread: the oldest waiting batch in place of `batch`, whose storage is kept
    // for reuse; false when nothing waits. `released` is set when a flood has emptied out and
    // its memory may go back to the system.
    bool take(ReceivedBatch& batch, bool& released);
    // Throws away everything waiting; how many datagrams that was.
    qint64 discardAll();

    qint64 droppedFull() const;
    // Payloads and slots waiting.
    qint64 waitingBytes() const;
    // Datagrams queued and taken since the start: a take position the drain can wait for.
    qint64 pushedTotal() const;
    qint64 takenTotal() const;

private:
    // Batches that together hold no more than this are joined while they wait.
    static constexpr int kJoinedDatagrams = 64;
    static constexpr qint64 kJoinedBytes = 32 * 1024;
    // Spare batches kept for the receiving thread; more would only hold memory.
    static constexpr std::size_t kSpareBatches = 8;
    // This much taken through the queue is a flood: memory is handed back once the queue
    // empties, so that a flood's batches and what its handling made leave no high water mark.
    static constexpr qint64 kFloodBytes = 64 * 1024 * 1024;

    void recycle(ReceivedBatch& batch);

    const ArrivalLimits m_limits;
    mutable std::mutex m_mutex;
    std::deque<ReceivedBatch> m_waiting;
    std::vector<ReceivedBatch> m_spares;
    qint64 m_waitingBytes = 0;
    qint64 m_waitingDatagrams = 0;
    // What keepRoom gave and push has not given back.
    qint64 m_keptBytes = 0;
    qint64 m_keptDatagrams = 0;
    qint64 m_takenBytes = 0;
    qint64 m_droppedFull = 0;
    qint64 m_pushed = 0;
    qint64 m_taken = 0;
    bool m_announced = false;
};
