#pragma once

#include "net/ReceivedBatch.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <vector>

// The storage of one receive call, made once per thread: the datagrams land here and are copied,
// compactly, into a batch of the queue.
class ReceiveBuffers {
public:
    // Datagrams per receive call: enough to take a flood at the kernel's pace with one lock and
    // at most one wake-up of the event thread per batch.
    static constexpr int kDatagrams = 64;

    ReceiveBuffers();

    // Up to `most` (at most kDatagrams) datagrams without waiting; 0 when none waits, on an
    // error, or when `most` is 0.
    int receive(int socket, int most = kDatagrams);
    // Appends the `count` datagrams received to `batch`.
    void collect(int count, ReceivedBatch& batch) const;

    // Room for the largest UDP payload (65,507 bytes) and then some.
    static constexpr std::size_t kLargestDatagram = 65536;

private:
    std::vector<char> m_storage;
    mmsghdr m_messages[kDatagrams] = {};
    iovec m_vectors[kDatagrams] = {};
    sockaddr_in m_sources[kDatagrams] = {};
};
