/*
 * Makes a folder the process's working directory and, on request, creates it first. enter tries
 * chdir before anything else; only when that finds no such path does makeWithParents build it, and
 * a second chdir then enters it. Relative paths used afterwards resolve against that folder.
 */
#include "text/DataFolder.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// mkdir -p: 0, or the errno of the step that failed.
int makeWithParents(const QByteArray& path) {
    // The search starts at 1 so that a leading slash gives no empty step: "/a/b" makes "/a", then
    // "/a/b".
    for (qsizetype from = 1;;) {
        const qsizetype slash = path.indexOf('/', from);
        const QByteArray step = slash < 0 ? path : path.left(slash);
        // EEXIST covers parents already there; a plain file in the way passes here too and fails
        // at the next mkdir or the final chdir.
        if (::mkdir(step.constData(), 0777) != 0 && errno != EEXIST) {
            return errno;
        }
        if (slash < 0) {
            return 0;
        }
        from = slash + 1;
    }
}

}  // namespace

namespace DataFolder {

Outcome enter(const QString& path, bool create) {
    const QByteArray name = QFile::encodeName(path);
    if (::chdir(name.constData()) == 0) {
        return Outcome::success();
    }
    const int error = errno;
    if (error != ENOENT) {
        return Outcome::failure(QCoreApplication::translate("DataFolder", "cannot enter %1: %2")
                                    .arg(path, systemReason(error)));
    }
    if (!create) {
        return Outcome::failure(
            QCoreApplication::translate("DataFolder", "no data folder %1").arg(path));
    }
    if (const int made = makeWithParents(name); made != 0) {
        return Outcome::failure(QCoreApplication::translate("DataFolder", "cannot create %1: %2")
                                    .arg(path, systemReason(made)));
    }
    if (::chdir(name.constData()) != 0) {
        return Outcome::failure(QCoreApplication::translate("DataFolder", "cannot enter %1: %2")
                                    .arg(path, systemReason(errno)));
    }
    return Outcome::success();
}

}  // namespace DataFolder
