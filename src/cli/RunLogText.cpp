#include "cli/RunLogText.h"

#include "log/RunLog.h"
#include "text/ConsoleText.h"
#include "text/Cp932.h"
#include "text/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <fcntl.h>

namespace RunLogText {

Result<qint16> latestRun(const QDir& directory) {
    const QString path = directory.filePath(RunLog::counterFileName());
    if (!QFileInfo::exists(path)) {
        return Result<qint16>::failure(QStringLiteral("no run yet in %1").arg(directory.path()));
    }
    // Read as the server reads it: never through a link, never blocked by a FIFO.
    QFile counter;
    if (const Outcome opened = RegularFile::open(counter, path, O_RDONLY, QIODevice::ReadOnly);
        !opened.ok()) {
        return Result<qint16>::failure(opened.reason());
    }
    const QByteArray bytes = counter.read(2);
    if (bytes.size() < 2) {
        return Result<qint16>::failure(
            QStringLiteral("no run yet in %1 (Log.ZQV is empty)").arg(directory.path()));
    }
    return Result<qint16>::of(qFromLittleEndian<qint16>(bytes.constData()));
}

Result<QString> read(const QDir& directory, qint16 run) {
    const QString path = directory.filePath(RunLog::logFileName(run));
    QFile log;
    if (const Outcome opened = RegularFile::open(log, path, O_RDONLY, QIODevice::ReadOnly);
        !opened.ok()) {
        return Result<QString>::failure(
            QStringLiteral("can not read %1: %2").arg(path, opened.reason()));
    }
    QStringList lines = Cp932::decode(log.readAll()).split(QStringLiteral("\r\n"));
    // The last line break ends the last line and starts none.
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    QString text;
    for (const QString& line : lines) {
        text += ConsoleText::printable(line) + '\n';
    }
    return Result<QString>::of(text);
}

}  // namespace RunLogText
