/*
 * Delivers three termination signals through the event loop: blockQuitSignals() holds them back,
 * the constructor opens a signalfd for the same set, and its notifier leads to readSignal(). The
 * block has to come first, since a signal that is not blocked takes its default action instead of
 * waiting on the descriptor.
 */
#include "client/QuitSignals.h"

#include <csignal>

#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t quitSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void QuitSignals::blockQuitSignals() {
    const sigset_t set = quitSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    const sigset_t set = quitSignals();
    m_fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0) {
        qWarning("No signalfd for INT, TERM and HUP: they end the program at once.");
        // Still blocked and with nobody reading them, the signals would stay pending and could not
        // end the program.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &QuitSignals::readSignal);
}

QuitSignals::~QuitSignals() {
    // The notifier goes before the descriptor it watches is closed.
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void QuitSignals::readSignal() {
    signalfd_siginfo info{};
    // Reads until nothing is pending; the descriptor does not block, so the last read fails and
    // ends the loop.
    while (::read(m_fd, &info, sizeof info) == sizeof info) {
        emit received(static_cast<int>(info.ssi_signo));
    }
}
