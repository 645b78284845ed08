#include "admission/AdmissionLock.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

AdmissionLock::AdmissionLock(const QString& filePath) {
    // Created as the lookup would create it; read-only where the file may not be written.
    const QByteArray path = QFile::encodeName(filePath);
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    }
    while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

AdmissionLock::~AdmissionLock() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}
