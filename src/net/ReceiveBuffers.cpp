#include "ReceiveBuffers.h"

#include <arpa/inet.h>

#include <algorithm>

ReceiveBuffers::ReceiveBuffers() : m_storage(kDatagrams * kLargestDatagram) {
    for (int i = 0; i < kDatagrams; ++i) {
        m_vectors[i] = {m_storage.data() + i * kLargestDatagram, kLargestDatagram};
        msghdr& header = m_messages[i].msg_hdr;
        header.msg_name = &m_sources[i];
        header.msg_iov = &m_vectors[i];
        header.msg_iovlen = 1;
    }
}

int ReceiveBuffers::receive(int socket, int most) {
    if (most <= 0) {
        return 0;
    }
    // The kernel writes back each source's length; no control data is asked for, since none
    // is needed (the drop count comes from the socket's memory figures) and it costs per datagram.
    for (mmsghdr& message : m_messages) {
        message.msg_hdr.msg_namelen = sizeof(sockaddr_in);
    }
    const int count =
        ::recvmmsg(socket, m_messages, static_cast<unsigned>(std::min(most, kDatagrams)),
                   MSG_DONTWAIT, nullptr);
    return count > 0 ? count : 0;
}

void ReceiveBuffers::collect(int count, ReceivedBatch& batch) const {
    std::size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        bytes += m_messages[i].msg_len;
    }
    batch.reserve(count, bytes);
    for (int i = 0; i < count; ++i) {
        const mmsghdr& message = m_messages[i];
        batch.append(static_cast<const char*>(m_vectors[i].iov_base), message.msg_len,
                     ntohl(m_sources[i].sin_addr.s_addr));
    }
}
