#include "BurstSender.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <utility>

Outcome BurstSender::add(int socket, QByteArray bytes, const sockaddr_in& to) {
    m_bytes.push_back(std::move(bytes));
    m_destinations.push_back(to);
    return m_bytes.size() < kBatchDatagrams ? Outcome::success() : flush(socket);
}

Outcome BurstSender::end(int socket) {
    const Outcome flushed = flush(socket);
    m_open = false;
    return flushed;
}

Outcome BurstSender::flush(int socket) {
    const std::size_t count = m_bytes.size();
    std::vector<iovec> vectors(count);
    std::vector<mmsghdr> messages(count);
    for (std::size_t i = 0; i < count; ++i) {
        vectors[i] = {m_bytes[i].data(), static_cast<size_t>(m_bytes[i].size())};
        messages[i].msg_hdr.msg_name = &m_destinations[i];
        messages[i].msg_hdr.msg_namelen = sizeof m_destinations[i];
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    Outcome outcome = Outcome::success();
    // The kernel stops at the first failure; the call after it reports that one.
    for (std::size_t sent = 0; sent < count && outcome.ok();) {
        const int done =
            ::sendmmsg(socket, messages.data() + sent, static_cast<unsigned>(count - sent), 0);
        if (done < 0) {
            outcome = Outcome::failure(qt_error_string(errno));
            break;
        }
        for (int i = 0; i < done; ++i) {
            if (messages[sent + static_cast<std::size_t>(i)].msg_len !=
                vectors[sent + static_cast<std::size_t>(i)].iov_len) {
                outcome = Outcome::failure(tr("the datagram was cut"));
            }
        }
        sent += static_cast<std::size_t>(done);
    }
    m_bytes.clear();
    m_destinations.clear();
    return outcome;
}
