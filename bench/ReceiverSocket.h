#pragma once

// The receiving socket of the baselines: bound to PORT on every IPv4 interface, with the receive
// buffer the server's endpoint asks for (beyond net.core.rmem_max where the process may).

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdio>

inline int openReceiver(int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int asked = 256 * 1024 * 1024;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &asked, sizeof asked) != 0) {
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("bind");
        return -1;
    }
    return fd;
}
