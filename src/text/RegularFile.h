#pragma once

#include "text/Outcome.h"

#include <QFile>
#include <QString>

#include <sys/types.h>

// Opening the program's own files by name in a folder that others may write to. A file is only
// ever opened as itself: never through a symbolic link (which could point at any file of the
// user's), and only when it is a regular file, so that a FIFO or a device in its place is
// refused at once instead of blocking the open or the reads.
namespace RegularFile {

// open(2) with `flags` (O_CREAT and O_EXCL allowed) and the checks above; the descriptor is
// close-on-exec and blocking as usual.
Result<int> open(const QString& path, int flags, mode_t mode = 0644);

// The same, handed to `file` with `mode` (which must match `flags`); `file` owns the descriptor.
Outcome open(QFile& file, const QString& path, int flags, QIODevice::OpenMode mode);

// open() of a file that is shared with the other users of its folder (an administrator's command
// writes what a service reads): created when nothing has the name, readable by everyone whatever
// the umask (0644, of which the umask may take the owner's write bit only) and, when made by
// root, owned by the folder's owner and group. An existing file keeps its owner and mode.
Result<int> openOrCreate(const QString& path, int flags);
Outcome openOrCreate(QFile& file, const QString& path, int flags, QIODevice::OpenMode mode);

}  // namespace RegularFile
