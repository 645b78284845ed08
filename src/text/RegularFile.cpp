#include "text/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes `fd` and gives `reason` as the failure.
Result<int> refuse(int fd, QString reason) {
    ::close(fd);
    return Result<int>::failure(std::move(reason));
}

}  // namespace

namespace RegularFile {

Result<int> open(const QString& path, int flags, mode_t mode) {
    // O_NONBLOCK: opening a FIFO waits for its other end otherwise.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        const int error = errno;
        // O_NOFOLLOW gives ELOOP for a link in the last place of the path.
        return Result<int>::failure(error == ELOOP ? QStringLiteral("it is a symbolic link")
                                                   : systemReason(error));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return refuse(fd, systemReason(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        return refuse(fd, systemReason(EISDIR));
    }
    if (!S_ISREG(status.st_mode)) {
        return refuse(fd, S_ISFIFO(status.st_mode) ? QStringLiteral("it is a FIFO, not a file")
                                                   : QStringLiteral("it is not a regular file"));
    }
    const int fileFlags = ::fcntl(fd, F_GETFL);
    if (fileFlags < 0 || ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK) != 0) {
        return refuse(fd, systemReason(errno));
    }
    return Result<int>::of(fd);
}

Outcome open(QFile& file, const QString& path, int flags, QIODevice::OpenMode mode) {
    const Result<int> fd = open(path, flags);
    if (!fd.ok()) {
        return fd.outcome();
    }
    if (!file.open(fd.value(), mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd.value());
        return Outcome::failure(file.errorString());
    }
    return Outcome::success();
}

}  // namespace RegularFile
