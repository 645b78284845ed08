// The physical limit of one receiving thread: recvmmsg in batches of 64, counting only, with the
// receive buffer the server's endpoint asks for. The baseline of the multi-sender floods.
// Usage: bench_batch_receive PORT COUNT IDLE_MS
// Prints "ready" once bound; ends after COUNT datagrams or IDLE_MS without one, and prints the
// number received and the seconds from the first to the last.

#include "ReceiverSocket.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kBatch = 64;
constexpr size_t kLargest = 65536;

}  // namespace

int main(int argc, char** argv) {
    Receiver receiver;
    if (int exitCode = 0; !startReceiver(argc, argv, receiver, exitCode)) {
        return exitCode;
    }
    const int fd = receiver.fd;
    const long count = receiver.count;
    const int idleMs = receiver.idleMs;

    std::vector<char> storage(kBatch * kLargest);
    iovec vectors[kBatch];
    mmsghdr messages[kBatch] = {};
    for (int i = 0; i < kBatch; ++i) {
        vectors[i] = {storage.data() + i * kLargest, kLargest};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point first;
    Clock::time_point last;
    long received = 0;
    pollfd waiting{fd, POLLIN, 0};
    // The wait for the first is long, then an idle pause ends it.
    while (received < count && poll(&waiting, 1, received == 0 ? 30000 : idleMs) > 0) {
        const int n = recvmmsg(fd, messages, kBatch, MSG_DONTWAIT, nullptr);
        if (n <= 0) {
            continue;
        }
        last = Clock::now();
        if (received == 0) {
            first = last;
        }
        received += n;
    }
    std::printf("received %ld seconds %.6f\n", received,
                std::chrono::duration<double>(last - first).count());
    close(fd);
    return 0;
}
