#include "KernelDropCounter.h"

#include <linux/sock_diag.h>

void KernelDropCounter::enable(int socket) {
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
}

bool KernelDropCounter::noteCurrent(int socket) {
    quint32 memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    if (::getsockopt(socket, SOL_SOCKET, SO_MEMINFO, memory, &length) != 0 ||
        length <= SK_MEMINFO_DROPS * sizeof(quint32) ||
        memory[SK_MEMINFO_DROPS] <= m_count.load()) {
        return false;
    }
    m_count.store(memory[SK_MEMINFO_DROPS]);
    return true;
}
