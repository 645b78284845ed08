#include "KernelDropCounter.h"

#include <linux/sock_diag.h>
#include <sys/socket.h>

bool KernelDropCounter::noteCurrent(int socket, bool* halfFull) {
    quint32 memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    if (::getsockopt(socket, SOL_SOCKET, SO_MEMINFO, memory, &length) != 0 ||
        length <= SK_MEMINFO_DROPS * sizeof(quint32)) {
        if (halfFull) {
            *halfFull = true;
        }
        return false;
    }
    if (halfFull) {
        *halfFull = memory[SK_MEMINFO_RMEM_ALLOC] >= memory[SK_MEMINFO_RCVBUF] / 2;
    }
    const quint32 current = memory[SK_MEMINFO_DROPS];
    quint32 known = m_count.load();
    while (current > known) {
        if (m_count.compare_exchange_weak(known, current)) {
            return true;
        }
    }
    return false;
}
