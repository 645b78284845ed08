#pragma once

#include <QtGlobal>

#include <atomic>

// The kernel's count of datagrams it dropped for want of room in the socket's receive buffer,
// read from the socket's memory figures (SO_MEMINFO). The kernel's own count never falls, and
// this one is only ever raised to it, so that no loss line shows less than the one before.
// Written on the receiving thread (and at the end, once it has stopped), read on any.
class KernelDropCounter {
public:
    // The count as it stands on `socket`. True when it has grown. `halfFull`, when given, tells
    // whether the socket's receive buffer holds half of what it may or more.
    bool noteCurrent(int socket, bool* halfFull = nullptr);
    quint32 count() const { return m_count.load(); }

private:
    std::atomic<quint32> m_count{0};
};
