#include "ReceiveBuffers.h"

#include <arpa/inet.h>

ReceiveBuffers::ReceiveBuffers() : m_storage(kDatagrams * kLargestDatagram) {
    for (int i = 0; i < kDatagrams; ++i) {
        m_vectors[i] = {m_storage.data() + i * kLargestDatagram, kLargestDatagram};
    }
}

int ReceiveBuffers::receive(int socket) {
    for (int i = 0; i < kDatagrams; ++i) {
        msghdr& header = m_messages[i].msg_hdr;
        header = {};
        header.msg_name = &m_sources[i];
        header.msg_namelen = sizeof m_sources[i];
        header.msg_iov = &m_vectors[i];
        header.msg_iovlen = 1;
        header.msg_control = m_controls[i];
        header.msg_controllen = sizeof m_controls[i];
    }
    const int count = ::recvmmsg(socket, m_messages, kDatagrams, MSG_DONTWAIT, nullptr);
    return count > 0 ? count : 0;
}

void ReceiveBuffers::collect(int count, ReceivedBatch& batch, quint32& drops) const {
    std::size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        bytes += m_messages[i].msg_len;
    }
    batch.reserve(count, bytes);
    for (int i = 0; i < count; ++i) {
        const mmsghdr& message = m_messages[i];
        batch.append(static_cast<const char*>(m_vectors[i].iov_base), message.msg_len,
                     ntohl(m_sources[i].sin_addr.s_addr));
        KernelDropCounter::readCarried(message.msg_hdr, drops);
    }
}
