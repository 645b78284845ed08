// The least a receiver can do: receive datagrams on a port and count them, with the same receive
// buffer as the server's endpoint. The baseline of the chat flood.
// Usage: bench_bare_receive PORT COUNT IDLE_MS
// Prints "ready" once bound; ends after COUNT datagrams or IDLE_MS without one, and prints the
// number received and the seconds from the first to the last.

#include "ReceiverSocket.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

void setTimeout(int fd, int ms) {
    const timeval timeout{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

}  // namespace

int main(int argc, char** argv) {
    Receiver receiver;
    if (int exitCode = 0; !startReceiver(argc, argv, receiver, exitCode)) {
        return exitCode;
    }
    const int fd = receiver.fd;
    const long count = receiver.count;
    const int idleMs = receiver.idleMs;

    using Clock = std::chrono::steady_clock;
    Clock::time_point first;
    Clock::time_point last;
    long received = 0;
    static char datagram[65536];
    // One blocking call per datagram; the wait for the first is long, then an idle pause ends it.
    setTimeout(fd, 30000);
    while (received < count && recv(fd, datagram, sizeof datagram, 0) >= 0) {
        last = Clock::now();
        if (received++ == 0) {
            first = last;
            setTimeout(fd, idleMs);
        }
    }
    std::printf("received %ld seconds %.6f\n", received,
                std::chrono::duration<double>(last - first).count());
    close(fd);
    return 0;
}
