// Sends chat datagrams as fast as it can from one loopback address to a port on 127.0.0.1.
// Usage: bench_flood SOURCE PORT COUNT SIZE
// Each datagram is SIZE bytes of ASCII text that begins with its sequence number. Prints the
// number sent and the seconds it took.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s SOURCE PORT COUNT SIZE\n", argv[0]);
        return 2;
    }
    const char* source = argv[1];
    const int port = std::atoi(argv[2]);
    const long count = std::atol(argv[3]);
    const size_t size = static_cast<size_t>(std::atol(argv[4]));

    sockaddr_in from{};
    from.sin_family = AF_INET;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    // Loopback only: both ends must lie in 127.0.0.0/8.
    if (inet_pton(AF_INET, source, &from.sin_addr) != 1 ||
        (ntohl(from.sin_addr.s_addr) >> 24) != 127 ||
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr) != 1 || port < 1 || port > 65535 ||
        size < 16 || size > 65507 || count < 1) {
        std::fprintf(stderr, "bad arguments\n");
        return 2;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        std::perror("bind");
        return 1;
    }

    std::string text(size, 'x');
    long retries = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        char number[16];
        const int length = std::snprintf(number, sizeof number, "chat %09ld ", i);
        std::memcpy(text.data(), number, static_cast<size_t>(length));
        while (sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to),
                      sizeof to) < 0) {
            // A full send queue: try the same datagram again, so that COUNT are sent.
            if (errno != ENOBUFS && errno != EAGAIN) {
                std::perror("sendto");
                return 1;
            }
            ++retries;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("sent %ld seconds %.6f retries %ld\n", count, seconds, retries);
    close(fd);
    return 0;
}
