/*
 * Carries a signal into the event loop over a socket pair: the handler writes a byte to one end,
 * the notifier sees the other become readable, and drain empties it and emits received.
 */
#include "console/TerminationSignals.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach nothing but a plain variable; it writes one byte into the pair,
// which the event loop then reads.
int g_writeFd = -1;

void onSignal(int) {
    // write may change errno under the interrupted code.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_writeFd, &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    int pair[2];
    // Non-blocking, so that a full buffer can't hang the handler and drain's read loop ends. On
    // failure m_readFd stays -1 and no handler is installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
        return;
    }
    m_readFd = pair[0];
    g_writeFd = pair[1];
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    ::signal(SIGPIPE, SIG_IGN);
}

TerminationSignals::~TerminationSignals() {
    if (m_readFd < 0) {
        return;
    }
    // The handlers go before the descriptors close, so that onSignal can't write to a closed or
    // reused one.
    for (const int signal : kSignals) {
        ::signal(signal, SIG_DFL);
    }
    ::close(g_writeFd);
    ::close(m_readFd);
    g_writeFd = -1;
}

void TerminationSignals::drain() {
    char bytes[16];
    // Three bytes waiting here give one received.
    while (::read(m_readFd, bytes, sizeof bytes) > 0) {
    }
    emit received();
}
