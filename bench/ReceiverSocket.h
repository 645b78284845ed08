#pragma once

// The start of the baselines, `PROGRAM PORT COUNT IDLE_MS`: the receiving socket bound to PORT on
// every IPv4 interface, with the receive buffer the server's endpoint asks for (beyond
// net.core.rmem_max where the process may), then "ready" on standard output.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

struct Receiver {
    int fd = -1;
    long count = 0;
    int idleMs = 0;
};

// False with the exit code when the arguments are wrong or the port cannot be bound.
inline bool startReceiver(int argc, char** argv, Receiver& receiver, int& exitCode) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PORT COUNT IDLE_MS\n", argv[0]);
        exitCode = 2;
        return false;
    }
    receiver.count = std::atol(argv[2]);
    receiver.idleMs = std::atoi(argv[3]);
    receiver.fd = openReceiver(std::atoi(argv[1]));
    if (receiver.fd < 0) {
        exitCode = 1;
        return false;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return true;
}
