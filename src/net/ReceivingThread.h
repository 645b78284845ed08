#pragma once

#include "net/ArrivalQueue.h"
#include "text/Outcome.h"

#include <QtGlobal>

#include <functional>
#include <thread>

class KernelDropCounter;

// The thread that takes the arrivals off a socket in batches as they come and queues them,
// undecoded and in order, for the event thread: however long the event thread is busy, a burst
// does not overflow the kernel's buffer.
class ReceivingThread {
public:
    // `announce` is called on the receiving thread whenever the event thread must be told of new
    // arrivals or of new kernel drops; it must hand that over, not handle it there.
    ReceivingThread(ArrivalQueue& queue, KernelDropCounter& kernelDrops,
                    std::function<void()> announce);
    ~ReceivingThread();
    ReceivingThread(const ReceivingThread&) = delete;
    ReceivingThread& operator=(const ReceivingThread&) = delete;

    // Starts receiving from `socket`, which stays open until the thread has stopped.
    Outcome start(int socket);
    // Stops the thread, after it has queued what the kernel's buffer still held; nothing when it
    // never started or has stopped already.
    void stop();
    // Once stopped: throws away what the kernel's buffer still holds, and returns how many that
    // was. The sweep ends after more than a full buffer of the smallest datagrams, so that only a
    // flood that goes on can keep it going, and only what that flood sends after it is left.
    qint64 discardKernelBuffer();

private:
    void receive();
    ArrivalRoom waitForRoom();

    ArrivalQueue& m_queue;
    KernelDropCounter& m_kernelDrops;
    const std::function<void()> m_announce;
    int m_socket = -1;
    // Wakes the thread to end it.
    int m_stop = -1;
    std::thread m_thread;
};
