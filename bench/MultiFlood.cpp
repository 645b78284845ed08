// Floods a port on 127.0.0.1 from several loopback addresses at once, each sender on a thread of
// its own that hands the kernel 64 datagrams per sendmmsg call: what a flood, or a busy segment,
// looks like to the server.
// Usage: bench_multi_flood PORT COUNT SIZE SENDERS
// COUNT datagrams in all, split evenly over SENDERS senders from 127.0.0.2 upwards; each is SIZE
// bytes of ASCII text that begins with its sender and sequence number. Prints the number sent
// and the seconds from the start to the last sender's end.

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
#include <thread>
#include <vector>

namespace {

constexpr int kBatch = 64;

// Sends `count` datagrams from 127.0.0.`host`; false on a failure other than a full queue.
bool send(int host, int port, long count, size_t size) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl((127u << 24) | static_cast<uint32_t>(host));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        std::perror("bind");
        return false;
    }
    std::vector<std::string> texts(kBatch, std::string(size, 'x'));
    std::vector<iovec> vectors(kBatch);
    std::vector<mmsghdr> messages(kBatch);
    for (long sent = 0; sent < count;) {
        const int batch = static_cast<int>(std::min<long>(kBatch, count - sent));
        for (int i = 0; i < batch; ++i) {
            char number[32];
            const int length =
                std::snprintf(number, sizeof number, "chat %d %09ld ", host, sent + i);
            std::memcpy(texts[i].data(), number, std::min(static_cast<size_t>(length), size));
            vectors[i] = {texts[i].data(), size};
            messages[i] = {};
            messages[i].msg_hdr.msg_name = &to;
            messages[i].msg_hdr.msg_namelen = sizeof to;
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        // A partial send goes on with the rest; a full send queue tries the same again.
        int done = 0;
        while (done < batch) {
            const int n =
                sendmmsg(fd, messages.data() + done, static_cast<unsigned>(batch - done), 0);
            if (n < 0) {
                if (errno != ENOBUFS && errno != EAGAIN) {
                    std::perror("sendmmsg");
                    close(fd);
                    return false;
                }
                continue;
            }
            done += n;
        }
        sent += batch;
    }
    close(fd);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PORT COUNT SIZE SENDERS\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const long count = std::atol(argv[2]);
    const size_t size = static_cast<size_t>(std::atol(argv[3]));
    const int senders = std::atoi(argv[4]);
    // Loopback only: 127.0.0.2 upwards, to 127.0.0.1.
    if (port < 1 || port > 65535 || size < 24 || size > 65507 || count < 1 || senders < 1 ||
        senders > 16) {
        std::fprintf(stderr, "bad arguments\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    std::vector<char> ok(static_cast<size_t>(senders), 0);
    for (int i = 0; i < senders; ++i) {
        const long share = count / senders + (i < count % senders ? 1 : 0);
        threads.emplace_back([&, i, share] { ok[i] = send(2 + i, port, share, size); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (char each : ok) {
        if (!each) {
            return 1;
        }
    }
    std::printf("sent %ld seconds %.6f\n", count, seconds);
    return 0;
}
