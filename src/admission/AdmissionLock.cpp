#include "admission/AdmissionLock.h"

#include "text/RegularFile.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// How often a lock held by another change is tried again.
constexpr std::chrono::milliseconds kRetry{2};

}  // namespace

AdmissionLock::AdmissionLock(const QString& filePath) {
    const Result<int> fd = RegularFile::openOrCreate(filePath, O_RDONLY);
    if (!fd.ok()) {
        m_outcome = fd.outcome();
        return;
    }
    m_fd = fd.value();
    // Never a wait without end: a change that hangs (or a program that holds the lock for good)
    // must not hang the console server, whose datagrams wait meanwhile.
    const QDeadlineTimer deadline(kWaitMs);
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK && !deadline.hasExpired()) {
            std::this_thread::sleep_for(kRetry);
        } else if (error != EINTR) {
            m_outcome = Outcome::failure(
                error == EWOULDBLOCK
                    ? tr("another program has held it locked for %1 seconds").arg(kWaitMs / 1000)
                    : QString::fromLocal8Bit(std::strerror(error)));
            return;
        }
    }
}

AdmissionLock::~AdmissionLock() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}
