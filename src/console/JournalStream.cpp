/*
 * Compares a descriptor's device and inode with the pair in the environment, and puts a priority
 * in front of each line of a text.
 */
#include "console/JournalStream.h"

#include <QList>
#include <QtGlobal>

#include <sys/stat.h>

namespace JournalStream {

bool isJournal(int fd) {
    const QByteArray named = qgetenv("JOURNAL_STREAM");
    const QList<QByteArray> parts = named.split(':');
    struct stat status = {};
    // An unset variable does not split into two parts, so it counts as no journal.
    if (parts.size() != 2 || ::fstat(fd, &status) != 0) {
        return false;
    }
    bool deviceOk = false;
    bool inodeOk = false;
    const qulonglong device = parts[0].toULongLong(&deviceOk);
    const qulonglong inode = parts[1].toULongLong(&inodeOk);
    return deviceOk && inodeOk && device == status.st_dev && inode == status.st_ino;
}

QByteArray withPriority(QByteArrayView lines, QByteArrayView priority) {
    QByteArray out;
    out.reserve(lines.size() + priority.size() * 4);
    for (qsizetype start = 0; start < lines.size();) {
        qsizetype end = lines.indexOf('\n', start);
        // The end lies past the LF, and a last line without one is kept: "a\nb" behind "<4>"
        // becomes "<4>a\n<4>b".
        end = end < 0 ? lines.size() : end + 1;
        out.append(priority);
        out.append(lines.sliced(start, end - start));
        start = end;
    }
    return out;
}

}  // namespace JournalStream
