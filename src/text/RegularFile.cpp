#include "text/RegularFile.h"

#include <QCoreApplication>
#include <QFileInfo>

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

Outcome adopt(QFile& file, const Result<int>& fd, QIODevice::OpenMode mode) {
    if (!fd.ok()) {
        return fd.outcome();
    }
    if (!file.open(fd.value(), mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd.value());
        return Outcome::failure(file.errorString());
    }
    return Outcome::success();
}

// A file just made by this program: 0644 but where the umask took the owner's write bit, and
// the folder's owner and group when made by root.
Result<int> settle(int fd, const QString& path) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || ::fchmod(fd, 0444 | (status.st_mode & S_IWUSR)) != 0) {
        return refuse(fd, systemReason(errno));
    }
    if (::geteuid() == 0) {
        struct stat folder {};
        const QByteArray folderPath = QFile::encodeName(QFileInfo(path).absolutePath());
        if (::stat(folderPath.constData(), &folder) != 0 ||
            ::fchown(fd, folder.st_uid, folder.st_gid) != 0) {
            return refuse(fd, systemReason(errno));
        }
    }
    return Result<int>::of(fd);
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
        return Result<int>::failure(
            error == ELOOP ? QCoreApplication::translate("RegularFile", "it is a symbolic link")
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
        return refuse(fd,
                      S_ISFIFO(status.st_mode)
                          ? QCoreApplication::translate("RegularFile", "it is a FIFO, not a file")
                          : QCoreApplication::translate("RegularFile", "it is not a regular file"));
    }
    const int fileFlags = ::fcntl(fd, F_GETFL);
    if (fileFlags < 0 || ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK) != 0) {
        return refuse(fd, systemReason(errno));
    }
    return Result<int>::of(fd);
}

Outcome open(QFile& file, const QString& path, int flags, QIODevice::OpenMode mode) {
    return adopt(file, open(path, flags), mode);
}

Result<int> openOrCreate(const QString& path, int flags) {
    const QByteArray name = QFile::encodeName(path);
    // Twice at most: another program may create the file between the two opens.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result<int> existing = open(path, flags);
        if (existing.ok()) {
            return existing;
        }
        struct stat status {};
        if (::lstat(name.constData(), &status) == 0) {
            // A plain file that another program made after the open failed is opened again; a
            // link, a FIFO or a file that could not be opened keeps its failure.
            if (S_ISREG(status.st_mode) && attempt == 0) {
                continue;
            }
            return existing;
        }
        if (errno != ENOENT) {
            return existing;
        }
        // O_EXCL: a link or anything else that takes the name meanwhile is never followed.
        const int fd =
            ::open(name.constData(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            return settle(fd, path);
        }
        if (errno != EEXIST) {
            return Result<int>::failure(systemReason(errno));
        }
    }
    return open(path, flags);
}

Outcome openOrCreate(QFile& file, const QString& path, int flags, QIODevice::OpenMode mode) {
    return adopt(file, openOrCreate(path, flags), mode);
}

}  // namespace RegularFile
