#pragma once

#include "text/Outcome.h"

#include <QByteArray>
#include <QCoreApplication>

#include <netinet/in.h>

#include <vector>

// The datagrams of a burst, gathered as they are sent and handed to the kernel together, in
// order, a batch per system call: a join's burst to a thousand members.
class BurstSender {
    Q_DECLARE_TR_FUNCTIONS(BurstSender)

public:
    bool isOpen() const { return m_open; }
    void begin() { m_open = true; }
    // Gathers `bytes` for `to`; a full batch goes out on `socket` at once, and a failure of it is
    // returned.
    Outcome add(int socket, QByteArray bytes, const sockaddr_in& to);
    // Sends what has been gathered. The kernel stops at the first failure: what came before it
    // has gone out, nothing after it goes, and the failure is returned.
    Outcome flush(int socket);
    // Flushes and ends the burst.
    Outcome end(int socket);

private:
    // Datagrams per system call.
    static constexpr std::size_t kBatchDatagrams = 64;

    bool m_open = false;
    std::vector<QByteArray> m_bytes;
    std::vector<sockaddr_in> m_destinations;
};
