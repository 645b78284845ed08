#include "text/TerminationSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <sys/socket.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>

namespace {

constexpr std::array kSignals = {SIGTERM, SIGINT, SIGHUP};

// A signal handler gets no context: the one socket it writes to has to be reachable from here.
volatile sig_atomic_t g_writeSocket = -1;

// The byte is the signal's number, so the event thread can say which one ended the program.
void onSignal(int number) {
    const int savedErrno = errno;
    const char byte = char(number);
    // A full socket already holds a wake-up; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(g_writeSocket, &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) {
        sigaction(number, &action, nullptr);
    }
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_sockets) != 0) {
        qWarning("No socket pair for the termination signals: they end the program at once.");
        return;
    }
    g_writeSocket = m_sockets[0];
    m_notifier = new QSocketNotifier(m_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    setHandler(&onSignal);
}

TerminationSignals::~TerminationSignals() {
    if (m_sockets[0] < 0) {
        return;
    }
    setHandler(SIG_DFL);
    g_writeSocket = -1;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

// Several signals before the event thread looks are one request to end.
void TerminationSignals::drain() {
    char bytes[64];
    int first = 0;
    for (ssize_t got; (got = ::read(m_sockets[1], bytes, sizeof bytes)) > 0;) {
        first = first != 0 ? first : bytes[0];
    }
    emit received(first);
}
